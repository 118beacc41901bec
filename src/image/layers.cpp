#include "image/layers.h"

#include <algorithm>
#include <cmath>

#include "image/draw.h"

namespace quillfen {
namespace {

// A float coordinate to the nearest whole pixel, kept far from the int range's ends.
int NearestPixel(float v) {
  constexpr float kFar = 1e9f;
  return static_cast<int>(std::lround(std::clamp(v, -kFar, kFar)));
}

}  // namespace

TRect LayerRect(const TBitmapLayer& layer) {
  const TFloatRect& r = layer.Location;
  if (!std::isfinite(r.Left) || !std::isfinite(r.Top) || !std::isfinite(r.Right) ||
      !std::isfinite(r.Bottom))
    return TRect{};
  return TRect{NearestPixel(r.Left), NearestPixel(r.Top), NearestPixel(r.Right),
               NearestPixel(r.Bottom)};
}

void DrawLayer(TBitmap32& target, const TBitmapLayer& layer) {
  DrawBitmapStretched(target, LayerRect(layer), layer.Bitmap);
}

TBitmap32 MergeLayers(const TImageView& view) {
  TBitmap32 merged = view.Bitmap;
  for (std::size_t i = 0; i < view.Layers.Count(); ++i) DrawLayer(merged, view.Layers[i]);
  return merged;
}

TBitmapLayer::TBitmapLayer() { Bitmap.DrawMode = TDrawMode::Blend; }

int TLayerCollection::IndexOf(const TBitmapLayer* layer) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == layer) return static_cast<int>(i);
  return -1;
}

void TLayerCollection::BringToFront(const TBitmapLayer* layer) {
  const int i = IndexOf(layer);
  if (i < 0) return;
  std::rotate(FItems.begin() + i, FItems.begin() + i + 1, FItems.end());
}

void TLayerCollection::Remove(const TBitmapLayer* layer) {
  const int i = IndexOf(layer);
  if (i >= 0) FItems.erase(FItems.begin() + i);
}

}  // namespace quillfen
