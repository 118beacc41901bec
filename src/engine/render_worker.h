// What one render worker keeps between its renders and shares with no other thread.
#pragma once

#include <memory>
#include <string>

#include "effects/text_renderer.h"
#include "engine/file_ops.h"
#include "engine/render_geometry.h"
#include "engine/source_loader.h"

namespace quillfen {

/// The private scratch of one worker: a temporary folder for the temporary file, the text
/// renderer (with its font cache) that draws captions, and the last preview's resampled
/// canvas. One per thread; not copyable.
class TRenderWorker {
 public:
  /// Name of the temporary file inside the worker's private folder.
  static constexpr const char* kTempFileName = "##TMPCompress##.JPG";

  TRenderWorker() = default;
  TRenderWorker(const TRenderWorker&) = delete;
  TRenderWorker& operator=(const TRenderWorker&) = delete;

  /// The temporary file a final render leaves its JPEG in.
  std::string TempFileName() const { return FTemp.File(kTempFileName); }
  /// The worker's text renderer, made at first use.
  const std::shared_ptr<TTextRenderer>& TextRenderer();
  /// BuildCanvas(source->Picture, recipe, frame). The last canvas is kept with its source and
  /// layout, so that a render of the same source after a change that leaves the layout as it
  /// was (sharpen, quality, decorations) copies it instead of resampling again. A picture
  /// that keeps its size is not kept.
  TBitmap32 KeptCanvas(const std::shared_ptr<const TSourcePicture>& source,
                       const TRenderSettings& recipe, const TFrameGeometry& frame);

 private:
  TTempFolder FTemp;
  std::shared_ptr<TTextRenderer> FText;
  std::weak_ptr<const TSourcePicture> FCanvasSource;  // the source is shared read-only
  TCanvasLayout FCanvasLayout;
  TBitmap32 FCanvas;
};

}  // namespace quillfen
