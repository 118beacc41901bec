#include "image/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "image/error.h"

namespace quillfen {
namespace {

constexpr double kRadius = 3.0;

double Sinc(double x) {
  if (x == 0.0) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double Lanczos(double x) { return std::fabs(x) < kRadius ? Sinc(x) * Sinc(x / kRadius) : 0.0; }

std::vector<TTap> TapsAt(int d, int dst, int src) {
  const double scale = static_cast<double>(src) / dst;  // source pixels per destination pixel
  const double centre = (d + 0.5) * scale - 0.5;
  const bool reducing = dst < src;
  const double reach = reducing ? kRadius * scale : kRadius;
  const int first = static_cast<int>(std::floor(centre - reach));
  const int last = static_cast<int>(std::ceil(centre + reach));
  std::vector<TTap> taps;
  int sum = 0;
  for (int k = first; k <= last; ++k) {
    const double w = reducing ? Lanczos((centre - k) / scale) / scale : Lanczos(centre - k);
    const int q = static_cast<int>(std::lround(w * 256.0));
    if (q == 0) continue;
    taps.push_back(TTap{std::clamp(k, 0, src - 1), q});
    sum += q;
  }
  if (taps.empty()) {
    const int k = static_cast<int>(std::floor(centre));
    return {TTap{std::clamp(k, 0, src - 1), 256}};
  }
  taps[taps.size() / 2].Weight += 256 - sum;
  return taps;
}

void CopyInto(TBitmap32& dest, int left, int top, const TBitmap32& source) {
  for (int y = 0; y < source.Height(); ++y)
    std::copy_n(source.ScanLine(y), source.Width(), dest.ScanLine(top + y) + left);
}

}  // namespace

std::vector<std::vector<TTap>> LanczosTaps(int dst, int src) {
  std::vector<std::vector<TTap>> all(static_cast<std::size_t>(std::max(dst, 0)));
  for (int d = 0; d < dst; ++d) all[static_cast<std::size_t>(d)] = TapsAt(d, dst, src);
  return all;
}

void StretchTransfer(TBitmap32& dest, int left, int top, int width, int height,
                     const TBitmap32& source) {
  if (source.Empty() || width <= 0 || height <= 0) throw Error("Nothing to resample");
  if (left < 0 || top < 0 || left + width > dest.Width() || top + height > dest.Height())
    throw Error("Resampling target lies outside the picture");
  if (width == source.Width() && height == source.Height()) {
    CopyInto(dest, left, top, source);
    return;
  }
  const auto columns = LanczosTaps(width, source.Width());
  const auto rows = LanczosTaps(height, source.Height());

  // Horizontal pass: every source row into width x 4 unscaled sums (weights in 1/256).
  // Keeping the sums whole makes the vertical pass give exactly the two-dimensional sum
  // of row weight * column weight * channel, divided once by 65536.
  const std::size_t sw = static_cast<std::size_t>(width) * 4;
  std::vector<std::int32_t> across(sw * static_cast<std::size_t>(source.Height()));
  for (int y = 0; y < source.Height(); ++y) {
    const auto* src = reinterpret_cast<const std::uint8_t*>(source.ScanLine(y));
    std::int32_t* out = across.data() + sw * static_cast<std::size_t>(y);
    for (int x = 0; x < width; ++x) {
      std::int32_t acc[4] = {0, 0, 0, 0};
      for (const TTap& t : columns[static_cast<std::size_t>(x)]) {
        const std::uint8_t* p = src + static_cast<std::size_t>(t.Index) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += t.Weight * p[c];
      }
      std::copy_n(acc, 4, out + static_cast<std::size_t>(x) * 4);
    }
  }
  // Vertical pass.
  std::vector<std::int64_t> acc(sw);
  for (int y = 0; y < height; ++y) {
    std::fill(acc.begin(), acc.end(), 0);
    for (const TTap& t : rows[static_cast<std::size_t>(y)]) {
      const std::int32_t* in = across.data() + sw * static_cast<std::size_t>(t.Index);
      for (std::size_t i = 0; i < sw; ++i) acc[i] += static_cast<std::int64_t>(t.Weight) * in[i];
    }
    auto* out = reinterpret_cast<std::uint8_t*>(dest.ScanLine(top + y) + left);
    for (std::size_t i = 0; i < sw; ++i)
      out[i] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(acc[i] / 65536, 0, 255));
  }
}

}  // namespace quillfen
