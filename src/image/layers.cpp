#include "image/layers.h"

#include <algorithm>

namespace quillfen {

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
