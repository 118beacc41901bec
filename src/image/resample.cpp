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

namespace {

using TVertical = void (*)(const std::int32_t* const*, const std::vector<TTap>&, std::size_t,
                           std::uint8_t*);

// The column tables of one stretch, in the forms the horizontal passes read.
struct TColumnTables {
  const resample::TTapTable& Columns;
  resample::TPackedTaps Packed;
  resample::TDenseTaps Dense;
};

enum class THorizontalKind { Plain, Sse2, Avx2Pairs, Avx2Dense };

struct TPasses {
  THorizontalKind Horizontal;
  TVertical Vertical;
};

TPasses PassesFor(TResampleKernel kernel, bool sumsFit) {
  using namespace resample;
#if defined(QUILLFEN_NO_SIMD)
  kernel = TResampleKernel::Plain;  // built without the fast kernels
#endif
  if (kernel == TResampleKernel::Plain || !sumsFit) return {THorizontalKind::Plain, VerticalPlain};
  if (kernel == TResampleKernel::Sse2 || !HaveAvx2()) return {THorizontalKind::Sse2, VerticalSse2};
  return {THorizontalKind::Avx2Dense, VerticalAvx2};
}

void HorizontalRow(THorizontalKind kind, const std::uint8_t* src, const TColumnTables& tables,
                   std::int32_t* out) {
  using namespace resample;
  switch (kind) {
    case THorizontalKind::Plain:
      return HorizontalRowPlain(src, tables.Columns, out);
    case THorizontalKind::Sse2:
      return HorizontalRowSse2(src, tables.Packed, out);
    case THorizontalKind::Avx2Pairs:
      return HorizontalRowAvx2(src, tables.Packed, out);
    case THorizontalKind::Avx2Dense:
      return HorizontalRowDenseAvx2(src, tables.Dense, out);
  }
}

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
                 const resample::TTapTable& rows, const TColumnTables& tables,
                 const TPasses& passes, int first, int end) {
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
        HorizontalRow(passes.Horizontal,
                      reinterpret_cast<const std::uint8_t*>(source.ScanLine(t.Index)), tables, row);
        held[slot] = t.Index;
      }
      sums.push_back(row);
    }
    passes.Vertical(sums.data(), taps, rowValues,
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
  TPasses passes = PassesFor(kernel, resample::FastSumsFit(columns, rows));
  TColumnTables tables{columns, {}, {}};
  if (passes.Horizontal == THorizontalKind::Avx2Dense) {
    tables.Dense = resample::DenseTaps(columns, source.Width());
    if (tables.Dense.Empty()) passes.Horizontal = THorizontalKind::Avx2Pairs;
  }
  if (passes.Horizontal == THorizontalKind::Sse2 || passes.Horizontal == THorizontalKind::Avx2Pairs)
    tables.Packed = resample::PackTaps(columns);
  // Bands of destination rows on their own threads: each band sums the source rows it needs
  // itself, so the pixels do not depend on the number of bands.
  ForEachRowBand(height, threads, 64, [&](int first, int end) {
    StretchRows(dest, left, top, width, source, rows, tables, passes, first, end);
  });
}

namespace resample {

// Keeping the horizontal sums whole makes the vertical pass give exactly the
// two-dimensional sum of row weight * column weight * channel, divided once by 65536.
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
  for (std::size_t i = 0; i < rowValues; ++i)
    out[i] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(acc[i] / 65536, 0, 255));
}

}  // namespace resample

}  // namespace quillfen
