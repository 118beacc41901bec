/*
 * Rewrites the pixels of four-component JPEG rows in place. Each pixel's four bytes are copied out
 * in memory order, then replaced either by an opaque colour from inverted CMYK or by a
 * premultiplied colour from YCbCr plus alpha.
 */
#include "codec/jpeg_pixels.h"

#include <algorithm>
#include <cstring>

namespace quillfen::jpeg {
namespace {

constexpr int kScaleBits = 16;
constexpr int kOneHalf = 1 << (kScaleBits - 1);
// Rounds to nearest. For example, Fix(1.402) is 1.402 * 65536 = 91881.47, plus 0.5, truncated to
// 91881.
constexpr int Fix(double x) { return static_cast<int>(x * (1 << kScaleBits) + 0.5); }

std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// The four bytes of a pixel in memory order.
struct TBytes {
  std::uint8_t B0, B1, B2, B3;
};

TBytes BytesOf(const TColor32* pixel) {
  TBytes bytes;
  std::memcpy(&bytes, pixel, sizeof bytes);
  return bytes;
}

}  // namespace

TColor32 AdobeCmykToColor(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) {
  const auto scale = [k](std::uint8_t ink) {
    // With k = 255 the ink is kept, since (200 * 255 + 127) / 255 = 200. With k = 0 every channel
    // becomes 0.
    return static_cast<std::uint8_t>((ink * k + 127) / 255);
  };
  return Color32(scale(c), scale(m), scale(y), 255);
}

void YCbCrToRgb(std::uint8_t y, std::uint8_t cb, std::uint8_t cr, std::uint8_t& r, std::uint8_t& g,
                std::uint8_t& b) {
  const int x = cr - 128;
  const int z = cb - 128;
  // For cr = 255, x = 127 and (91881 * 127 + 32768) >> 16 = 178, so r = y + 178, clamped to 255.
  r = Clamp(y + ((Fix(1.40200) * x + kOneHalf) >> kScaleBits));
  g = Clamp(y + ((-Fix(0.34414) * z - Fix(0.71414) * x + kOneHalf) >> kScaleBits));
  b = Clamp(y + ((Fix(1.77200) * z + kOneHalf) >> kScaleBits));
}

TColor32 PremultipliedColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  // For v = 200 and a = 128, (25600 + 1) / 256 = 100.
  const auto times = [a](std::uint8_t v) { return static_cast<std::uint8_t>((v * a + 1) / 256); };
  return Color32(times(r), times(g), times(b), a);
}

void ConvertAdobeCmykPixels(TColor32* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // The bytes are copied before pixels[i] is overwritten, so each pixel is converted from its
    // own original bytes.
    const TBytes p = BytesOf(pixels + i);
    pixels[i] = AdobeCmykToColor(p.B0, p.B1, p.B2, p.B3);
  }
}

void ConvertYCbCrAlphaPixels(TColor32* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const TBytes p = BytesOf(pixels + i);
    std::uint8_t r, g, b;
    YCbCrToRgb(p.B0, p.B1, p.B2, r, g, b);
    pixels[i] = PremultipliedColor(r, g, b, p.B3);
  }
}

}  // namespace quillfen::jpeg
