// Sample conversions the modern-format decoders share: wide samples to 8 bits with rounding,
// and premultiplied colours back to straight ones.
#pragma once

#include <cstdint>

namespace quillfen::formats {

/// A sample of `bits` bits (9..16) scaled to 0..255 with rounding: v * 255 / (2^bits - 1).
/// Values above the range (possible in 16-bit containers of fewer bits) give 255.
inline std::uint8_t ScaleSample(std::uint32_t value, int bits) {
  const std::uint32_t max = (1u << bits) - 1;
  if (value >= max) return 255;
  return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

/// Divides the colour of c = {r, g, b, a} by its alpha, rounding; a fully transparent
/// pixel keeps its (zero) colour.
inline void Unpremultiply(std::uint8_t (&c)[4]) {
  const std::uint32_t a = c[3];
  if (a == 0 || a == 255) return;
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t v = (c[i] * 255u + a / 2) / a;
    c[i] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
  }
}

}  // namespace quillfen::formats
