#include "effects/frame_layers.h"

#include <algorithm>
#include <cstdint>

#include "effects/blur.h"
#include "effects/frame_margins.h"
#include "image/draw.h"

namespace quillfen {
namespace {

TFrameDecorationLayer* FindRole(TImageView& view, TFrameDecorationLayer::TRole role) {
  for (std::size_t i = 0; i < view.Layers.Count(); ++i) {
    auto* layer = dynamic_cast<TFrameDecorationLayer*>(&view.Layers[i]);
    if (layer != nullptr && layer->Role == role) return layer;
  }
  return nullptr;
}

TBitmapLayer& FindOrAdd(TImageView& view, TFrameDecorationLayer::TRole role) {
  if (TFrameDecorationLayer* layer = FindRole(view, role)) return *layer;
  return view.Layers.Add<TFrameDecorationLayer>(role);
}

// A transparent image of width x height, drawn blended at master alpha 255 exactly over the
// picture. A layer of that size already is cleared only where it holds anything, which
// spares a fresh picture's memory (and the kernel clearing all of it) on every redraw.
void ResetLayer(TBitmapLayer& layer, int width, int height) {
  if (layer.Bitmap.Width() == width && layer.Bitmap.Height() == height && !layer.Content.empty())
    for (const TRect& r : layer.Content) FillRect(layer.Bitmap, r, 0);
  else
    layer.Bitmap.SetSize(width, height);
  layer.Bitmap.DrawMode = TDrawMode::Blend;
  layer.Bitmap.CombineMode = TCombineMode::Blend;
  layer.Bitmap.MasterAlpha = 255;
  layer.Scaled = true;
  layer.Location = TFloatRect{0, 0, static_cast<float>(width), static_cast<float>(height)};
  layer.Content = {TRect{}};  // nothing drawn yet
}

TColor32 WithAlpha(TColor32 color, int alpha) {
  const auto a = static_cast<TColor32>(std::clamp(alpha, 0, 255));
  return (color & 0x00FFFFFFu) | (a << 24);
}

// Fills a rectangle of the layer given in 64-bit corners (margins may be huge): every
// corner is first limited to the image, which leaves the clipped area as it is.
void FillBand(TBitmapLayer& layer, std::int64_t left, std::int64_t top, std::int64_t right,
              std::int64_t bottom, TColor32 color) {
  const std::int64_t w = layer.Bitmap.Width();
  const std::int64_t h = layer.Bitmap.Height();
  const TRect band{static_cast<int>(std::clamp<std::int64_t>(left, 0, w)),
                   static_cast<int>(std::clamp<std::int64_t>(top, 0, h)),
                   static_cast<int>(std::clamp<std::int64_t>(right, 0, w)),
                   static_cast<int>(std::clamp<std::int64_t>(bottom, 0, h))};
  FillRect(layer.Bitmap, band, color);
  layer.Content.push_back(band);
}

// The picture blurred into the big band of `layer` (transparent and of the picture's size):
// the inside stays transparent, and is never blurred.
void DrawBlurredBackground(const TFrameSettings& s, const TBitmap32& picture, TBitmapLayer& layer) {
  const TMargins& m = s.BigMargins;
  const int w = picture.Width();
  const int h = picture.Height();
  const auto clamped = [](std::int64_t v, int most) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, most));
  };
  TRect inner{clamped(m.Left, w), clamped(m.Top, h), clamped(std::int64_t{w} - m.Right, w),
              clamped(std::int64_t{h} - m.Bottom, h)};
  GaussianBlurBand(picture, layer.Bitmap,
                   static_cast<std::uint8_t>(std::clamp(s.BlurValue, 0, kMaxFrameBlur)), inner);
  if (inner.Right <= inner.Left || inner.Bottom <= inner.Top) inner = TRect{};  // all blurred
  layer.Content.insert(layer.Content.end(),
                       {TRect{0, 0, w, inner.Top}, TRect{0, inner.Bottom, w, h},
                        TRect{0, inner.Top, inner.Left, inner.Bottom},
                        TRect{inner.Right, inner.Top, w, inner.Bottom}});
}

void DrawBigFrame(const TFrameSettings& s, TBitmapLayer& layer) {
  const TColor32 c = WithAlpha(s.BigColor, s.TransValue);
  const TMargins& m = s.BigMargins;
  const std::int64_t w = layer.Bitmap.Width();
  const std::int64_t h = layer.Bitmap.Height();
  FillBand(layer, 0, 0, w, m.Top, c);
  FillBand(layer, 0, 0, m.Left, h, c);
  FillBand(layer, w - m.Right, 0, w, h, c);
  FillBand(layer, 0, h - m.Bottom, w, h, c);
}

void DrawSmallFrame(const TFrameSettings& s, TBitmapLayer& layer) {
  const TColor32 c = WithAlpha(s.SmallColor, s.TransValueSmall);
  const TMargins& big = s.BigMargins;
  const TMargins& small = s.SmallMargins;
  const std::int64_t d = s.SmallDistancePx;
  // The big band's inner rectangle grown by the distance on every side.
  const std::int64_t x1 = std::int64_t{big.Left} - d;
  const std::int64_t y1 = std::int64_t{big.Top} - d;
  const std::int64_t x2 = std::int64_t{layer.Bitmap.Width()} - big.Right + d;
  const std::int64_t y2 = std::int64_t{layer.Bitmap.Height()} - big.Bottom + d;
  FillBand(layer, x1, y1, x2, y1 + small.Top, c);
  FillBand(layer, x1, y1, x1 + small.Left, y2, c);
  FillBand(layer, x2 - small.Right, y1, x2, y2, c);
  FillBand(layer, x1, y2 - small.Bottom, x2, y2, c);
}

}  // namespace

TFrameLayers FindFrameLayers(TImageView& view) {
  return TFrameLayers{FindRole(view, TFrameDecorationLayer::TRole::Blur),
                      FindRole(view, TFrameDecorationLayer::TRole::Frame)};
}

TFrameLayers UpdateFrameLayers(TFrameSettings& settings, TImageView& view) {
  const TBitmap32& picture = view.Bitmap;
  const int w = picture.Width();
  const int h = picture.Height();
  ComputeFrameMargins(settings, w, h);
  TBitmapLayer& blur = FindOrAdd(view, TFrameDecorationLayer::TRole::Blur);
  TBitmapLayer& frame = FindOrAdd(view, TFrameDecorationLayer::TRole::Frame);
  ResetLayer(blur, w, h);
  ResetLayer(frame, w, h);
  if (settings.Inside && settings.Blur) DrawBlurredBackground(settings, picture, blur);
  if (settings.BigFrame) DrawBigFrame(settings, frame);
  if (settings.SmallFrame) DrawSmallFrame(settings, frame);
  return TFrameLayers{&blur, &frame};
}

}  // namespace quillfen
