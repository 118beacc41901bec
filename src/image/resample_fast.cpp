// The SSE2 passes of the Lanczos stretch: pairs of taps in one multiply-add for the
// horizontal pass and 32-bit sums for the vertical one. Same results as the plain passes in
// resample.cpp, which stay the reference.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/resample_passes.h"

#if defined(__SSE2__) && !defined(QUILLFEN_NO_SIMD)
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
  // The vertical sums get the rounding half added, which must not leave 32 bits either.
  const std::int64_t horizontal = LargestAbsSum(columns) * 255;
  return WeightsFit16(columns) &&
         horizontal * LargestAbsSum(rows) + kRoundingHalf < (std::int64_t{1} << 31);
}

TPackedTaps PackTaps(const TTapTable& columns) {
  TPackedTaps packed;
  packed.Start.push_back(0);
  for (const auto& taps : columns) {
    for (std::size_t k = 0; k < taps.size(); k += 2) {
      const TTap& a = taps[k];
      const TTap b = k + 1 < taps.size() ? taps[k + 1] : TTap{a.Index, 0};
      packed.Offset.push_back(a.Index * 4);
      packed.Offset.push_back(b.Index * 4);
      packed.Weight.push_back(static_cast<std::int32_t>(
          static_cast<std::uint32_t>(static_cast<std::uint16_t>(a.Weight)) |
          (static_cast<std::uint32_t>(static_cast<std::uint16_t>(b.Weight)) << 16)));
    }
    packed.Start.push_back(static_cast<std::uint32_t>(packed.Weight.size()));
  }
  return packed;
}

#if defined(__SSE2__) && !defined(QUILLFEN_NO_SIMD)

void HorizontalRowSse2(const std::uint8_t* src, const TPackedTaps& taps, std::int32_t* out) {
  // The two pixels of a pair interleaved byte by byte and widened to 16 bits, so that one
  // multiply-add gives w0 * p0 + w1 * p1 for all four channels at once.
  const __m128i zero = _mm_setzero_si128();
  const std::int32_t* offset = taps.Offset.data();
  const std::int32_t* weight = taps.Weight.data();
  for (std::size_t x = 0; x < taps.Width(); ++x) {
    __m128i acc = zero;
    for (std::uint32_t p = taps.Start[x]; p < taps.Start[x + 1]; ++p) {
      std::int32_t a, b;
      std::memcpy(&a, src + offset[2 * p], 4);
      std::memcpy(&b, src + offset[2 * p + 1], 4);
      const __m128i pair = _mm_unpacklo_epi8(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b));
      const __m128i wide = _mm_unpacklo_epi8(pair, zero);
      acc = _mm_add_epi32(acc, _mm_madd_epi16(wide, _mm_set1_epi32(weight[p])));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), acc);
  }
}

#else

void HorizontalRowSse2(const std::uint8_t* src, const TPackedTaps& taps, std::int32_t* out) {
  for (std::size_t x = 0; x < taps.Width(); ++x) {
    std::int32_t acc[4] = {0, 0, 0, 0};
    for (std::uint32_t p = taps.Start[x]; p < taps.Start[x + 1]; ++p)
      for (int half = 0; half < 2; ++half) {
        const auto w =
            static_cast<std::int16_t>(static_cast<std::uint32_t>(taps.Weight[p]) >> (16 * half));
        for (int c = 0; c < 4; ++c) acc[c] += w * src[taps.Offset[2 * p + half] + c];
      }
    std::copy_n(acc, 4, out + x * 4);
  }
}

#endif

void VerticalSse2(const std::int32_t* const* rows, const std::vector<TTap>& rowTaps,
                  std::size_t rowValues, std::uint8_t* out) {
  // Blocks of 64 values: the sums stay in registers while every tap row is added.
  constexpr std::size_t kBlock = 64;
  for (std::size_t start = 0; start < rowValues; start += kBlock) {
    const std::size_t n = std::min(kBlock, rowValues - start);
    std::int32_t acc[kBlock] = {};
    for (std::size_t k = 0; k < rowTaps.size(); ++k) {
      const std::int32_t* in = rows[k] + start;
      const std::int32_t w = rowTaps[k].Weight;
      for (std::size_t i = 0; i < n; ++i) acc[i] += w * in[i];
    }
    for (std::size_t i = 0; i < n; ++i)
      out[start + i] =
          static_cast<std::uint8_t>(std::clamp((acc[i] + kRoundingHalf) / 65536, 0, 255));
  }
}

}  // namespace quillfen::resample
