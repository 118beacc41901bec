/*
 * Holds the render stages that call into the effects: the metadata written with the output, the
 * frame's side and margins as the geometry needs them, sharpening of the canvas, and the frame and
 * text layers, merged into the picture in final mode.
 */
#include "engine/render_stages.h"

#include <algorithm>

#include "codec/exif_lean.h"
#include "codec/exif_writer.h"
#include "effects/frame_layers.h"
#include "effects/frame_margins.h"
#include "effects/sharpen.h"

namespace quillfen {

std::optional<TimgData> OutputMetadata(const TRenderJob& job, const TBitmap32& picture) {
  const TSourcePicture& source = *job.Source;
  // Any one of these settings leaves the output without metadata, checked before the source's EXIF
  // is copied.
  if (!source.HasExif || !job.Recipe.Exif || job.Recipe.Metadata == TMetadataMode::None)
    return std::nullopt;
  std::optional<TimgData> metadata;
  if (job.Recipe.Metadata == TMetadataMode::Essential) {
    metadata = EssentialExif(source.Exif);
    if (!metadata) return std::nullopt;
  } else {
    metadata = source.Exif;
    if (job.Recipe.DropThumbnail) DropExifThumbnail(*metadata);
  }
  // The pixel size is set to the rendered picture's, because the resize or the frame changes it.
  UpdatePixelSize(*metadata, picture.Height(), picture.Width());
  return metadata;
}

TFrameGeometry FrameGeometryFor(const TRenderSettings& recipe, const TFrameSettings& frame) {
  if (!recipe.Frame) return {};
  // The frame is captured by value, and each call computes margins into a fresh copy, so the
  // margins fit whatever size is asked.
  return TFrameGeometry{!frame.Inside, [frame](int width, int height) {
                          TFrameSettings sized = frame;
                          ComputeFrameMargins(sized, width, height);
                          return sized.BigMargins;
                        }};
}

void SharpenStage(const TRenderSettings& recipe, TBitmap32& canvas) {
  if (recipe.Sharpen <= 0) return;
  const float amount = static_cast<float>(recipe.Sharpen / 100.0);
  SharpenImage(canvas, canvas, amount);
}

void DecorationStages(const TRenderJob& job, TRenderWorker& worker, TImageView& view) {
  if (job.Recipe.Frame) {
    TFrameSettings frame = job.Frame;  // the margins are computed into it
    UpdateFrameLayers(frame, view);
  }
  if (job.Recipe.Text) {
    TTextOptions text(worker.TextRenderer());
    text.Settings = job.Text.Settings;
    text.UpdateTextLayer(view);
  }
  if (!job.Preview) MergeLayersIntoPicture(view);
}

}  // namespace quillfen
