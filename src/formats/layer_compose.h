// Laying the layers of a Paint Shop Pro or Photoshop file over each other with the "normal"
// blend. Internal to formats/.
#pragma once

#include <cstdint>

#include "image/bitmap32.h"

namespace quillfen::formats {

/// Lays `layer` at (left, top) over `canvas` with the plain "over" rule of straight alpha;
/// the layer's alpha is scaled by `opacity` (0..255). Parts outside the canvas are dropped.
void ComposeLayer(TBitmap32& canvas, const TBitmap32& layer, int left, int top,
                  std::uint8_t opacity);

}  // namespace quillfen::formats
