#include "engine/render_stages.h"

#include "effects/frame_layers.h"
#include "effects/frame_margins.h"
#include "effects/sharpen.h"

namespace quillfen {

TFrameGeometry FrameGeometryFor(const TRenderContext& ctx) {
  if (!ctx.Recipe.Frame) return {};
  return TFrameGeometry{!ctx.FrameSettings.Inside, [&ctx](int width, int height) {
                          TFrameSettings frame = ctx.FrameSettings;
                          ComputeFrameMargins(frame, width, height);
                          return frame.BigMargins;
                        }};
}

void SharpenStage(const TRenderContext& ctx, TBitmap32& canvas) {
  if (ctx.Recipe.Sharpen <= 0) return;
  const float amount = static_cast<float>(ctx.Recipe.Sharpen / 100.0);
  SharpenImage(canvas, canvas, amount);
}

void DecorationStages(TRenderContext& ctx, bool preview) {
  if (ctx.Recipe.Frame) UpdateFrameLayers(ctx.FrameSettings, ctx.View);
  if (ctx.Recipe.Text) ctx.TextOptions.UpdateTextLayer(ctx.View);
  if (preview) return;
  TBitmap32 merged = MergeLayers(ctx.View);
  ClearDecorations(ctx);
  ctx.View.Bitmap.SwapPixels(merged);
}

void ClearDecorations(TRenderContext& ctx) {
  ctx.View.Layers.Clear();
  ctx.TextOptions.ForgetTextLayer();
}

const TimgData* MetadataFor(const TRenderContext& ctx) {
  return ctx.FHasExif && ctx.Recipe.Exif ? &ctx.FExifData : nullptr;
}

}  // namespace quillfen
