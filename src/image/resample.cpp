#include "image/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "image/error.h"
#include "image/huge_page_allocator.h"
#include "image/resample_passes.h"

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
                     const TBitmap32& source, TResampleKernel kernel) {
  if (source.Empty() || width <= 0 || height <= 0) throw Error("Nothing to resample");
  if (left < 0 || top < 0 || left + width > dest.Width() || top + height > dest.Height())
    throw Error("Resampling target lies outside the picture");
  if (width == source.Width() && height == source.Height()) {
    CopyInto(dest, left, top, source);
    return;
  }
  const auto columns = LanczosTaps(width, source.Width());
  const auto rows = LanczosTaps(height, source.Height());

  const std::size_t rowValues = static_cast<std::size_t>(width) * 4;
  std::vector<std::int32_t, THugePageAllocator<std::int32_t>> across(
      rowValues * static_cast<std::size_t>(source.Height()));
  const bool fast = kernel == TResampleKernel::Fast && resample::FastSumsFit(columns, rows);
  if (fast)
    resample::HorizontalFast(source, columns, across.data());
  else
    resample::HorizontalPlain(source, columns, across.data());
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<std::uint8_t*>(dest.ScanLine(top + y) + left);
    const auto& taps = rows[static_cast<std::size_t>(y)];
    if (fast)
      resample::VerticalFast(across.data(), rowValues, taps, out);
    else
      resample::VerticalPlain(across.data(), rowValues, taps, out);
  }
}

namespace resample {

// Keeping the horizontal sums whole makes the vertical pass give exactly the
// two-dimensional sum of row weight * column weight * channel, divided once by 65536.
void HorizontalPlain(const TBitmap32& source, const TTapTable& columns, std::int32_t* out) {
  const std::size_t rowValues = columns.size() * 4;
  for (int y = 0; y < source.Height(); ++y) {
    const auto* src = reinterpret_cast<const std::uint8_t*>(source.ScanLine(y));
    std::int32_t* row = out + rowValues * static_cast<std::size_t>(y);
    for (std::size_t x = 0; x < columns.size(); ++x) {
      std::int32_t acc[4] = {0, 0, 0, 0};
      for (const TTap& t : columns[x]) {
        const std::uint8_t* p = src + static_cast<std::size_t>(t.Index) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += t.Weight * p[c];
      }
      std::copy_n(acc, 4, row + x * 4);
    }
  }
}

void VerticalPlain(const std::int32_t* across, std::size_t rowValues,
                   const std::vector<TTap>& rowTaps, std::uint8_t* out) {
  std::vector<std::int64_t> acc(rowValues, 0);
  for (const TTap& t : rowTaps) {
    const std::int32_t* in = across + rowValues * static_cast<std::size_t>(t.Index);
    for (std::size_t i = 0; i < rowValues; ++i)
      acc[i] += static_cast<std::int64_t>(t.Weight) * in[i];
  }
  for (std::size_t i = 0; i < rowValues; ++i)
    out[i] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(acc[i] / 65536, 0, 255));
}

}  // namespace resample

}  // namespace quillfen
