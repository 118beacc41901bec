/*
 * Blends one straight-alpha layer over a canvas in place, clipped to the canvas.
 */
#include "formats/layer_compose.h"

#include <algorithm>

namespace quillfen::formats {

namespace {

std::uint8_t Scale(unsigned value, unsigned by) {
  // Computes the rounded value × by / 255: 200 at opacity 128 gives (25600 + 127) / 255 = 100.
  return static_cast<std::uint8_t>((value * by + 127) / 255);
}

}  // namespace

void ComposeLayer(TBitmap32& canvas, const TBitmap32& layer, int left, int top,
                  std::uint8_t opacity) {
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  // The sums are taken in 64 bits so that a large offset plus width cannot overflow. A layer
  // wholly outside the canvas leaves an empty range, and the loops do not run.
  const int x1 =
      static_cast<int>(std::min<std::int64_t>(std::int64_t{left} + layer.Width(), canvas.Width()));
  const int y1 =
      static_cast<int>(std::min<std::int64_t>(std::int64_t{top} + layer.Height(), canvas.Height()));
  for (int y = y0; y < y1; ++y) {
    const TColor32* src = layer.ScanLine(y - top);
    TColor32* dst = canvas.ScanLine(y);
    for (int x = x0; x < x1; ++x) {
      const TColor32 s = src[x - left];
      const unsigned sa = Scale(AlphaOf(s), opacity);
      if (sa == 0) continue;
      const TColor32 d = dst[x];
      // Weights scaled by 255: the layer's share and what shows through from below.
      const unsigned below = AlphaOf(d) * (255u - sa);
      // total is at least 255 because sa is not 0, so mix never divides by zero. With sa 128 over
      // an opaque pixel, below is 255 × 127 and total is 65025, which gives alpha 255.
      const unsigned total = sa * 255u + below;
      const auto mix = [&](std::uint8_t sc, std::uint8_t dc) {
        return static_cast<std::uint8_t>((sc * sa * 255u + dc * below + total / 2) / total);
      };
      dst[x] = Color32(mix(RedOf(s), RedOf(d)), mix(GreenOf(s), GreenOf(d)),
                       mix(BlueOf(s), BlueOf(d)), static_cast<std::uint8_t>((total + 127) / 255));
    }
  }
}

}  // namespace quillfen::formats
