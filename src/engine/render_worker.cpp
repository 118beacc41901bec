#include "engine/render_worker.h"

namespace quillfen {

const std::shared_ptr<TTextRenderer>& TRenderWorker::TextRenderer() {
  if (!FText) FText = std::make_shared<TTextRenderer>();
  return FText;
}

TBitmap32 TRenderWorker::KeptCanvas(const std::shared_ptr<const TSourcePicture>& source,
                                    const TRenderSettings& recipe, const TFrameGeometry& frame) {
  // The canvas is the source resampled into the layout's picture rectangle, nothing else.
  const TCanvasLayout layout = LayoutCanvas(source->Picture, recipe, frame);
  // A picture that keeps its size is only copied: nothing to save, and a kept copy of a
  // large photo would cost its memory again.
  if (layout.Picture == TSize{source->Picture.Width(), source->Picture.Height()}) {
    FCanvasSource.reset();
    FCanvas = TBitmap32();
    return BuildCanvas(source->Picture, recipe, frame);
  }
  const bool same = FCanvasSource.lock() == source && layout.Canvas == FCanvasLayout.Canvas &&
                    layout.Left == FCanvasLayout.Left && layout.Top == FCanvasLayout.Top &&
                    layout.Picture == FCanvasLayout.Picture;
  if (!same) {
    FCanvasSource.reset();
    FCanvas = BuildCanvas(source->Picture, recipe, frame);
    FCanvasSource = source;
    FCanvasLayout = layout;
  }
  return FCanvas;
}

}  // namespace quillfen
