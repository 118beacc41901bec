// Checks on layers shared by the layer and decoration tests.
#pragma once

#include "image/layers.h"

namespace quillfen::test {

/// Pixels of a layer's image outside its Content that are not $00000000 (all of them count
/// when Content is empty, which means "anywhere").
inline int PixelsOutsideContent(const TBitmapLayer& layer) {
  int outside = 0;
  for (int y = 0; y < layer.Bitmap.Height(); ++y)
    for (int x = 0; x < layer.Bitmap.Width(); ++x) {
      bool in = false;
      for (const TRect& r : layer.Content)
        in |= x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
      outside += !in && layer.Bitmap.Pixel(x, y) != 0;
    }
  return outside;
}

}  // namespace quillfen::test
