// The Gaussian blur done plainly: the line convolution, rows then columns. The faster blur
// (gaussian_band.cpp) must give the very same pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "effects/blur.h"
#include "effects/pixel_math.h"

namespace quillfen {
namespace {

TColor32 TruncatedPixel(const std::array<float, 4>& acc) {
  TColor32 pixel = 0;
  for (int c = 0; c < 4; ++c)
    pixel |= TColor32{ClampByte(static_cast<int>(std::trunc(acc[c])))} << (8 * c);
  return pixel;
}

// The plain convolution of `before` into `out` (same length, distinct memory): for every
// output, the taps from -Size to Size, each sum kept in single precision after every addition.
void BlurLineFrom(std::span<const TColor32> before, std::span<TColor32> out,
                  const TGaussianKernel& kernel) {
  if (before.empty()) return;
  const auto last = static_cast<std::int64_t>(before.size()) - 1;
  const int size = kernel.Size;
  for (std::int64_t x = 0; x <= last; ++x) {
    std::array<float, 4> acc{};
    for (int n = -size; n <= size; ++n) {
      const double w = kernel.Weight(n);
      const TColor32 p = before[static_cast<std::size_t>(std::clamp<std::int64_t>(x - n, 0, last))];
      for (int c = 0; c < 4; ++c) acc[c] = static_cast<float>(acc[c] + w * ((p >> (8 * c)) & 0xFF));
    }
    out[static_cast<std::size_t>(x)] = TruncatedPixel(acc);
  }
}

// Rows top to bottom, then columns left to right, each through `blurLine(before, out)`.
template <class TLineBlur>
void BlurRowsThenColumns(TBitmap32& image, TLineBlur&& blurLine) {
  const auto width = static_cast<std::size_t>(image.Width());
  const auto height = static_cast<std::size_t>(image.Height());
  std::vector<TColor32> before(std::max(width, height));
  std::vector<TColor32> after(height);
  for (int y = 0; y < image.Height(); ++y) {
    std::copy(image.ScanLine(y), image.ScanLine(y) + width, before.begin());
    blurLine(std::span<const TColor32>(before.data(), width),
             std::span<TColor32>(image.ScanLine(y), width));
  }
  for (int x = 0; x < image.Width(); ++x) {
    for (int y = 0; y < image.Height(); ++y)
      before[static_cast<std::size_t>(y)] = image.Pixel(x, y);
    blurLine(std::span<const TColor32>(before.data(), height), std::span<TColor32>(after));
    for (int y = 0; y < image.Height(); ++y)
      image.SetPixel(x, y, after[static_cast<std::size_t>(y)]);
  }
}

}  // namespace

void BlurLine(std::span<TColor32> line, const TGaussianKernel& kernel) {
  const std::vector<TColor32> before(line.begin(), line.end());
  BlurLineFrom(before, line, kernel);
}

void GaussianBlurReference(TBitmap32& image, std::uint8_t radius) {
  if (radius == 0 || image.Empty()) return;
  const TGaussianKernel& kernel = GaussianKernels()[radius];
  BlurRowsThenColumns(image, [&](std::span<const TColor32> before, std::span<TColor32> out) {
    BlurLineFrom(before, out, kernel);
  });
}

}  // namespace quillfen
