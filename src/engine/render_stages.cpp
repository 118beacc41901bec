#include "engine/render_stages.h"

#include "effects/frame_layers.h"
#include "effects/frame_margins.h"
#include "effects/sharpen.h"

namespace quillfen {

TFrameGeometry FrameGeometryFor(const TRenderSettings& recipe, const TFrameSettings& frame) {
  if (!recipe.Frame) return {};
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
  if (job.Preview) return;
  TBitmap32 merged = MergeLayers(view);
  view.Layers.Clear();
  view.Bitmap.SwapPixels(merged);
}

}  // namespace quillfen
