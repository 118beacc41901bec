#include "effects/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "effects/pixel_math.h"

namespace quillfen {
namespace {

// Prefix sums of one line for the box blur, one array per channel: Sums[c][k] is the sum of
// channel c over pixels 0..k-1. The samples beyond the ends (the repeated end pixels) are
// counted apart, so the store is as long as the line whatever the radius.
class TBoxLine {
 public:
  explicit TBoxLine(std::size_t longest) : FPixels(longest) {
    for (auto& sums : FSums) sums.resize(longest + 1);
  }

  // One pass of the box over `count` pixels starting at `first`, `stride` pixels apart.
  void Pass(TColor32* first, std::size_t count, std::ptrdiff_t stride, std::int64_t radius,
            std::uint32_t weight) {
    const auto length = static_cast<std::int64_t>(count);
    for (std::size_t i = 0; i < count; ++i)
      FPixels[i] = first[static_cast<std::ptrdiff_t>(i) * stride];
    for (int c = 0; c < 4; ++c) {
      FSums[c][0] = 0;
      for (std::size_t i = 0; i < count; ++i)
        FSums[c][i + 1] = FSums[c][i] + ((FPixels[i] >> (8 * c)) & 0xFF);
    }
    const TColor32 head = FPixels[0];
    const TColor32 tail = FPixels[count - 1];
    for (std::int64_t x = 0; x < length; ++x) {
      const std::int64_t from = x - radius;  // the box covers from..to
      const std::int64_t to = x + radius;
      const std::int64_t before = from < 0 ? std::min<std::int64_t>(to, -1) - from + 1 : 0;
      const std::int64_t after = to >= length ? to - std::max(from, length) + 1 : 0;
      const auto innerFrom = static_cast<std::size_t>(std::clamp<std::int64_t>(from, 0, length));
      const auto innerTo = static_cast<std::size_t>(std::clamp<std::int64_t>(to + 1, 0, length));
      TColor32 out = 0;
      for (int c = 0; c < 4; ++c) {
        const std::int64_t sum =
            (innerTo > innerFrom ? FSums[c][innerTo] - FSums[c][innerFrom] : 0) +
            before * ((head >> (8 * c)) & 0xFF) + after * ((tail >> (8 * c)) & 0xFF);
        const auto channel = static_cast<TColor32>(((sum * weight) >> 16) & 0xFF);
        out |= channel << (8 * c);
      }
      first[x * stride] = out;
    }
  }

 private:
  std::vector<TColor32> FPixels;
  std::array<std::vector<std::int64_t>, 4> FSums;
};

}  // namespace

std::uint32_t BoxBlurWeight(std::int64_t radius) {
  const auto n = static_cast<double>(2 * radius + 1);
  const float reciprocal = static_cast<float>(1.0 / n);
  return static_cast<std::uint32_t>(std::nearbyint(static_cast<double>(reciprocal) * 65536.0));
}

void BoxBlur(TBitmap32& image, int radius, int passes) {
  if (radius <= 0 || passes <= 0 || image.Empty()) return;
  const std::uint32_t weight = BoxBlurWeight(radius);
  const int width = image.Width();
  const int height = image.Height();
  TBoxLine line(static_cast<std::size_t>(std::max(width, height)));
  for (int y = 0; y < height; ++y)
    for (int pass = 0; pass < passes; ++pass)
      line.Pass(image.ScanLine(y), static_cast<std::size_t>(width), 1, radius, weight);
  for (int x = 0; x < width; ++x)
    for (int pass = 0; pass < passes; ++pass)
      line.Pass(image.Bits() + x, static_cast<std::size_t>(height), width, radius, weight);
}

}  // namespace quillfen
