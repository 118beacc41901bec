#include "image/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/error.h"
#include "image/resample_passes.h"
#include "image/row_bands.h"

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

namespace resample {

TStretchPlan::TStretchPlan(const TTapTable& columns, const TTapTable& rows, int sourceWidth,
                           TResampleKernel kernel)
    : FColumns(columns) {
#if defined(QUILLFEN_NO_SIMD)
  kernel = TResampleKernel::Plain;  // built without the fast kernels
#endif
  if (kernel == TResampleKernel::Plain || !FastSumsFit(columns, rows)) {
    FHorizontal = THorizontal::Plain;
    Vertical = VerticalPlain;
  } else if (kernel == TResampleKernel::Sse2 || !HaveAvx2()) {
    FHorizontal = THorizontal::Sse2;
    Vertical = VerticalSse2;
  } else {
    FHorizontal = THorizontal::Avx2Dense;
    Vertical = VerticalAvx2;
  }
  if (FHorizontal == THorizontal::Avx2Dense) {
    FDense = DenseTaps(columns, sourceWidth);
    if (FDense.Empty()) FHorizontal = THorizontal::Avx2Pairs;
  }
  if (FHorizontal == THorizontal::Sse2 || FHorizontal == THorizontal::Avx2Pairs)
    FPacked = PackTaps(columns);
}

void TStretchPlan::Horizontal(const std::uint8_t* src, std::int32_t* out) const {
  switch (FHorizontal) {
    case THorizontal::Plain:
      return HorizontalRowPlain(src, FColumns, out);
    case THorizontal::Sse2:
      return HorizontalRowSse2(src, FPacked, out);
    case THorizontal::Avx2Pairs:
      return HorizontalRowAvx2(src, FPacked, out);
    case THorizontal::Avx2Dense:
      return HorizontalRowDenseAvx2(src, FDense, out);
  }
}

}  // namespace resample

namespace {

// How many consecutive source rows one destination row can need at most.
std::size_t LargestRowSpan(const resample::TTapTable& rows) {
  std::size_t span = 1;
  for (const auto& taps : rows) {
    int lo = taps.front().Index, hi = lo;
    for (const TTap& t : taps) {
      lo = std::min(lo, t.Index);
      hi = std::max(hi, t.Index);
    }
    span = std::max(span, static_cast<std::size_t>(hi - lo + 1));
  }
  return span;
}

// Destination rows [first, end) of the stretch. The horizontal sums of source rows live in a
// small ring, each row summed when a destination row first needs it: the ring holds as many
// rows as one destination row reads, so the rows of one destination row never share a slot.
// Rows are visited in increasing order, so each is summed once per band, and the sums stay
// in the cache.
void StretchRows(TBitmap32& dest, int left, int top, int width, const TBitmap32& source,
                 const resample::TTapTable& rows, const resample::TStretchPlan& plan, int first,
                 int end) {
  const std::size_t rowValues = static_cast<std::size_t>(width) * 4;
  const std::size_t slots = LargestRowSpan(rows);
  std::vector<std::int32_t> ring(rowValues * slots);
  std::vector<int> held(slots, -1);
  std::vector<const std::int32_t*> sums;
  for (int y = first; y < end; ++y) {
    const auto& taps = rows[static_cast<std::size_t>(y)];
    sums.clear();
    for (const TTap& t : taps) {
      const std::size_t slot = static_cast<std::size_t>(t.Index) % slots;
      std::int32_t* row = ring.data() + slot * rowValues;
      if (held[slot] != t.Index) {
        plan.Horizontal(reinterpret_cast<const std::uint8_t*>(source.ScanLine(t.Index)), row);
        held[slot] = t.Index;
      }
      sums.push_back(row);
    }
    plan.Vertical(sums.data(), taps, rowValues,
                  reinterpret_cast<std::uint8_t*>(dest.ScanLine(top + y) + left));
  }
}

}  // namespace

void StretchTransfer(TBitmap32& dest, int left, int top, int width, int height,
                     const TBitmap32& source, TResampleKernel kernel, int threads) {
  if (source.Empty() || width <= 0 || height <= 0) throw Error("Nothing to resample");
  if (left < 0 || top < 0 || left + width > dest.Width() || top + height > dest.Height())
    throw Error("Resampling target lies outside the picture");
  if (width == source.Width() && height == source.Height()) {
    CopyInto(dest, left, top, source);
    return;
  }
  // The weights and source positions of each axis are computed once.
  const auto columns = LanczosTaps(width, source.Width());
  const auto rows = LanczosTaps(height, source.Height());
  const resample::TStretchPlan plan(columns, rows, source.Width(), kernel);
  // Bands of destination rows on their own threads: each band sums the source rows it needs
  // itself, so the pixels do not depend on the number of bands.
  ForEachRowBand(height, threads, 64, [&](int first, int end) {
    StretchRows(dest, left, top, width, source, rows, plan, first, end);
  });
}

namespace resample {

// Keeping the horizontal sums whole makes the vertical pass give exactly the
// two-dimensional sum of row weight * column weight * channel, divided once by 65536 and
// rounded to the nearest level (halves up).
void HorizontalRowPlain(const std::uint8_t* src, const TTapTable& columns, std::int32_t* out) {
  for (std::size_t x = 0; x < columns.size(); ++x) {
    std::int32_t acc[4] = {0, 0, 0, 0};
    for (const TTap& t : columns[x]) {
      const std::uint8_t* p = src + static_cast<std::size_t>(t.Index) * 4;
      for (int c = 0; c < 4; ++c) acc[c] += t.Weight * p[c];
    }
    std::copy_n(acc, 4, out + x * 4);
  }
}

void VerticalPlain(const std::int32_t* const* rows, const std::vector<TTap>& rowTaps,
                   std::size_t rowValues, std::uint8_t* out) {
  std::vector<std::int64_t> acc(rowValues, 0);
  for (std::size_t k = 0; k < rowTaps.size(); ++k) {
    const std::int32_t* in = rows[k];
    const std::int64_t w = rowTaps[k].Weight;
    for (std::size_t i = 0; i < rowValues; ++i) acc[i] += w * in[i];
  }
  // A sum below -32768 rounds to a negative level, which the limit makes 0 however the
  // division rounds; so the plain division here and the shifts of the fast passes agree.
  for (std::size_t i = 0; i < rowValues; ++i)
    out[i] = static_cast<std::uint8_t>(
        std::clamp<std::int64_t>((acc[i] + kRoundingHalf) / 65536, 0, 255));
}

}  // namespace resample

}  // namespace quillfen
