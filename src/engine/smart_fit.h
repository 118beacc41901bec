// Smart fit: a size limit that always holds, at a quality no lower than a floor. When the
// quality search alone cannot keep both, the picture is resampled smaller from the source,
// the frame and caption drawn on the smaller picture, and searched again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/fit_size.h"
#include "engine/render_job.h"
#include "engine/render_worker.h"

namespace quillfen {

/// Whether a render with `recipe` goes through FitToLimit.
bool UsesSmartFit(const TRenderSettings& recipe);

/// The smallest picture smart fit tries: this many pixels on its shorter side.
constexpr int kSmallestSide = 16;

/// The step of the longer side the search for the largest fitting picture ends at: 1 % of
/// the unshrunk picture's longer side, at least one pixel.
int FitStep(int fullLongSide);

struct TFitted {
  TImageView View;  ///< the picture encoded (with the decoration layers in preview mode)
  TJpegBytes Jpeg;
  int Quality = 0;
  double Scale = 1.0;  ///< longer side used / longer side the recipe gives
  TSize Unshrunk;      ///< the size of the picture as the recipe sizes it, frame included
  int FullLongSide = 0;
  int LongSide = 0;
  bool ExifKept = false;
  bool ThumbnailDropped = false;  ///< the EXIF thumbnail was dropped to make room
  bool MetadataReduced = false;   ///< only the essential metadata was kept, to make room
};

/// Renders the job within job.Recipe.ReduceToKB at a quality >= MinQuality: at the recipe's
/// size when the quality search finds such a quality there (with the metadata as the recipe
/// has it, else without the EXIF thumbnail, else with the essential metadata only, each
/// step taken only where it makes the file smaller), otherwise with the leanest of those at
/// the largest size
/// (to FitStep) that fits at MinQuality, with the highest quality that fits there. Encodes
/// are reported to control.OnEncode. Returns nothing when cancelled. Throws Error when even
/// a picture of kSmallestSide pixels on its shorter side does not fit.
std::optional<TFitted> FitToLimit(const TRenderJob& job, TRenderWorker& worker,
                                  TRenderControl& control);

/// The file size at `quality` of the job's picture drawn with `longSide` pixels on its longer
/// side, decorated and with its metadata, as FitToLimit measures it.
std::int64_t SizeAtLongSide(const TRenderJob& job, TRenderWorker& worker, int longSide,
                            int quality);

}  // namespace quillfen
