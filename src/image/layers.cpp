/*
 * Draws bitmap layers over a picture and keeps the ordered, owning list of layers. Each layer's
 * float Location is rounded to whole pixels. A blended layer drawn at its own size combines only
 * the areas its Content lists. Merging draws the layers bottom first, into a copy of the picture
 * or into the picture itself.
 */
#include "image/layers.h"

#include <algorithm>
#include <cmath>

#include "image/draw.h"

namespace quillfen {
namespace {

// A float coordinate to the nearest whole pixel, kept far from the int range's ends.
int NearestPixel(float v) {
  // Clamping first keeps lround's result well inside the int range.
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
  const TRect rect = LayerRect(layer);
  const TBitmap32& image = layer.Bitmap;
  // The sizes are compared in 64 bits because Right - Left in int can overflow.
  const bool oneToOne = std::int64_t{rect.Right} - rect.Left == image.Width() &&
                        std::int64_t{rect.Bottom} - rect.Top == image.Height();
  // Skipping unlisted pixels is only exact for a blended draw at the image's own size. An opaque
  // or stretched draw writes the whole image.
  if (layer.Content.empty() || image.DrawMode == TDrawMode::Opaque || !oneToOne) {
    DrawBitmapStretched(target, rect, image);
    return;
  }
  // Slabs of rows between the rectangles' top and bottom edges: within one the same
  // rectangles cover every row, and their spans, joined where they overlap or touch, are
  // drawn once each.
  std::vector<int> edges;
  for (const TRect& r : layer.Content) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    edges.push_back(std::clamp(r.Top, 0, image.Height()));
    edges.push_back(std::clamp(r.Bottom, 0, image.Height()));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<std::pair<int, int>> spans;
  for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
    // Rows 0–10 and 5–20 give slabs 0–5, 5–10 and 10–20. A rectangle that reaches into a slab
    // spans all of it, because its edges are among the edges.
    const int top = edges[e], bottom = edges[e + 1];
    spans.clear();
    for (const TRect& r : layer.Content)
      if (r.Left < r.Right && r.Top <= top && r.Bottom >= bottom)
        spans.emplace_back(std::clamp(r.Left, 0, image.Width()),
                           std::clamp(r.Right, 0, image.Width()));
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 0; i < spans.size();) {
      int right = spans[i].second;
      std::size_t j = i + 1;
      // Spans that overlap or touch are joined: (0,10), (5,20), (20,30) and (40,50) draw as (0,30)
      // and (40,50).
      for (; j < spans.size() && spans[j].first <= right; ++j)
        right = std::max(right, spans[j].second);
      DrawBitmapPart(target, rect.Left, rect.Top, image, TRect{spans[i].first, top, right, bottom});
      i = j;
    }
  }
}

TBitmap32 MergeLayers(const TImageView& view) {
  TBitmap32 merged = view.Bitmap;
  for (std::size_t i = 0; i < view.Layers.Count(); ++i) DrawLayer(merged, view.Layers[i]);
  return merged;
}

void MergeLayersIntoPicture(TImageView& view) {
  for (std::size_t i = 0; i < view.Layers.Count(); ++i) DrawLayer(view.Bitmap, view.Layers[i]);
  view.Layers.Clear();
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
  // rotate moves the layer to the end, which is the top, and keeps the order of the layers that
  // were above it.
  std::rotate(FItems.begin() + i, FItems.begin() + i + 1, FItems.end());
}

void TLayerCollection::Remove(const TBitmapLayer* layer) {
  const int i = IndexOf(layer);
  if (i >= 0) FItems.erase(FItems.begin() + i);
}

}  // namespace quillfen
