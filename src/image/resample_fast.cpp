// The fast passes of the Lanczos stretch: SSE2 pairs of taps for the horizontal pass and
// 32-bit sums (vectorised by the compiler) for the vertical one. Same results as the plain
// passes in resample.cpp, which stay the reference.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/resample_passes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillfen::resample {
namespace {

std::int64_t LargestAbsSum(const TTapTable& table) {
  std::int64_t largest = 0;
  for (const auto& taps : table) {
    std::int64_t sum = 0;
    for (const TTap& t : taps) sum += std::abs(t.Weight);
    largest = std::max(largest, sum);
  }
  return largest;
}

bool WeightsFit16(const TTapTable& table) {
  for (const auto& taps : table)
    for (const TTap& t : taps)
      if (t.Weight < -32768 || t.Weight > 32767) return false;
  return true;
}

}  // namespace

bool FastSumsFit(const TTapTable& columns, const TTapTable& rows) {
  const std::int64_t horizontal = LargestAbsSum(columns) * 255;
  return WeightsFit16(columns) && horizontal * LargestAbsSum(rows) < (std::int64_t{1} << 31);
}

#if defined(__SSE2__)

void HorizontalFast(const TBitmap32& source, const TTapTable& columns, std::int32_t* out) {
  // Taps in pairs: two source indices and their two weights packed as 16-bit halves, so
  // that one multiply-add gives w0 * p0 + w1 * p1 for all four channels at once. An odd
  // last tap is paired with a zero weight.
  std::vector<int> index;
  std::vector<std::int32_t> weights;
  std::vector<std::size_t> start{0};
  for (const auto& taps : columns) {
    for (std::size_t k = 0; k < taps.size(); k += 2) {
      const TTap& a = taps[k];
      const TTap b = k + 1 < taps.size() ? taps[k + 1] : TTap{a.Index, 0};
      index.push_back(a.Index);
      index.push_back(b.Index);
      weights.push_back(
          static_cast<std::int32_t>(static_cast<std::uint16_t>(a.Weight)) |
          static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(b.Weight))
                                    << 16));
    }
    start.push_back(weights.size());
  }
  const __m128i zero = _mm_setzero_si128();
  const std::size_t rowValues = columns.size() * 4;
  for (int y = 0; y < source.Height(); ++y) {
    const auto* src = reinterpret_cast<const std::uint8_t*>(source.ScanLine(y));
    std::int32_t* row = out + rowValues * static_cast<std::size_t>(y);
    for (std::size_t x = 0; x < columns.size(); ++x) {
      __m128i acc = zero;
      for (std::size_t p = start[x]; p < start[x + 1]; ++p) {
        std::int32_t a, b;
        std::memcpy(&a, src + static_cast<std::size_t>(index[2 * p]) * 4, 4);
        std::memcpy(&b, src + static_cast<std::size_t>(index[2 * p + 1]) * 4, 4);
        const __m128i pair = _mm_unpacklo_epi8(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b));
        const __m128i wide = _mm_unpacklo_epi8(pair, zero);
        acc = _mm_add_epi32(acc, _mm_madd_epi16(wide, _mm_set1_epi32(weights[p])));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x * 4), acc);
    }
  }
}

#else

void HorizontalFast(const TBitmap32& source, const TTapTable& columns, std::int32_t* out) {
  HorizontalPlain(source, columns, out);
}

#endif

void VerticalFast(const std::int32_t* across, std::size_t rowValues,
                  const std::vector<TTap>& rowTaps, std::uint8_t* out) {
  std::vector<std::int32_t> acc(rowValues, 0);
  std::int32_t* a = acc.data();
  for (const TTap& t : rowTaps) {
    const std::int32_t* in = across + rowValues * static_cast<std::size_t>(t.Index);
    const std::int32_t w = t.Weight;
    for (std::size_t i = 0; i < rowValues; ++i) a[i] += w * in[i];
  }
  for (std::size_t i = 0; i < rowValues; ++i)
    out[i] = static_cast<std::uint8_t>(std::clamp(a[i] / 65536, 0, 255));
}

}  // namespace quillfen::resample
