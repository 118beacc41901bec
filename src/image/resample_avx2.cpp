// The AVX2 passes of the Lanczos stretch, chosen at run time on processors that have AVX2:
// two tap pairs per multiply-add in the horizontal pass, eight 32-bit sums at a time in the
// vertical one. Same results as the plain passes in resample.cpp.
#include <algorithm>
#include <cstring>

#include "image/resample_passes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(QUILLFEN_NO_SIMD)
#include <immintrin.h>
#define QUILLFEN_AVX2 1
#endif

namespace quillfen::resample {

#if defined(QUILLFEN_AVX2)

bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

namespace {

__attribute__((target("avx2"))) inline __m128i PairPixels(const std::uint8_t* src,
                                                          const std::int32_t* offset) {
  std::int32_t a, b;
  std::memcpy(&a, src + offset[0], 4);
  std::memcpy(&b, src + offset[1], 4);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b));
}

}  // namespace

__attribute__((target("avx2"))) void HorizontalRowAvx2(const std::uint8_t* src,
                                                       const TPackedTaps& taps, std::int32_t* out) {
  // Two pairs at once: the low half of the register takes pair p, the high half pair p + 1,
  // each widened to 16 bits and multiplied by its own two weights; the halves are added at
  // the end. The order of the additions does not matter: the sums are exact integers.
  const std::int32_t* offset = taps.Offset.data();
  const std::int32_t* weight = taps.Weight.data();
  for (std::size_t x = 0; x < taps.Width(); ++x) {
    __m256i acc = _mm256_setzero_si256();
    std::uint32_t p = taps.Start[x];
    const std::uint32_t end = taps.Start[x + 1];
    for (; p + 2 <= end; p += 2) {
      const __m128i both =
          _mm_unpacklo_epi64(PairPixels(src, offset + 2 * p), PairPixels(src, offset + 2 * p + 2));
      const __m256i wide = _mm256_cvtepu8_epi16(both);
      const __m256i w = _mm256_setr_epi32(weight[p], weight[p], weight[p], weight[p], weight[p + 1],
                                          weight[p + 1], weight[p + 1], weight[p + 1]);
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(wide, w));
    }
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    if (p < end) {
      const __m128i wide = _mm_cvtepu8_epi16(PairPixels(src, offset + 2 * p));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(wide, _mm_set1_epi32(weight[p])));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), sum);
  }
}

__attribute__((target("avx2"))) void HorizontalRowDenseAvx2(const std::uint8_t* src,
                                                            const TDenseTaps& taps,
                                                            std::int32_t* out) {
  // Four neighbouring pixels b g r a | b g r a | ... are loaded into both halves of the
  // register, and one shuffle picks b0 b1 b2 b3 g0 g1 g2 g3 for the low half and the reds
  // and alphas for the high half, each byte followed by a zero byte (index -1), so they
  // arrive widened to 16 bits. The group's four weights, w0 w1 w2 w3 repeated, then give in
  // one multiply-add w0 * p0 + w1 * p1 and w2 * p2 + w3 * p3 for every channel; the pairs
  // are added at the end. The shuffle is the only instruction here on the processor's
  // shuffle port, and the weights take eight bytes a group.
  const __m256i order =
      _mm256_setr_epi8(0, -1, 4, -1, 8, -1, 12, -1, 1, -1, 5, -1, 9, -1, 13, -1,  //
                       2, -1, 6, -1, 10, -1, 14, -1, 3, -1, 7, -1, 11, -1, 15, -1);
  const std::int16_t* weight = taps.Weight.data();
  const int groups = taps.Groups;
  for (std::size_t x = 0; x < taps.Start.size(); ++x) {
    const std::uint8_t* p = src + static_cast<std::size_t>(taps.Start[x]) * 4;
    __m256i acc = _mm256_setzero_si256();
    for (int g = 0; g < groups; ++g, p += 16, weight += 4) {
      const __m256i pixels =
          _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
      std::int64_t four;
      std::memcpy(&four, weight, 8);
      const __m256i w = _mm256_set1_epi64x(four);
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, order), w));
    }
    // acc: b01 b23 g01 g23 | r01 r23 a01 a23
    const __m128i sum =
        _mm_hadd_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), sum);
  }
}

__attribute__((target("avx2"))) void VerticalAvx2(const std::int32_t* const* rows,
                                                  const std::vector<TTap>& rowTaps,
                                                  std::size_t rowValues, std::uint8_t* out) {
  // 32 values at a time in four registers; the rounding half, / 65536 and the limit to 0..255
  // are an addition, an arithmetic shift (sums below -32768 end below 0 either way) and two
  // saturating packs.
  const __m256i half = _mm256_set1_epi32(kRoundingHalf);
  std::size_t i = 0;
  for (; i + 32 <= rowValues; i += 32) {
    // Four named sums rather than an array, so that they stay in registers.
    __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0;
    for (std::size_t k = 0; k < rowTaps.size(); ++k) {
      const __m256i w = _mm256_set1_epi32(rowTaps[k].Weight);
      const auto* in = reinterpret_cast<const __m256i*>(rows[k] + i);
      a0 = _mm256_add_epi32(a0, _mm256_mullo_epi32(w, _mm256_loadu_si256(in)));
      a1 = _mm256_add_epi32(a1, _mm256_mullo_epi32(w, _mm256_loadu_si256(in + 1)));
      a2 = _mm256_add_epi32(a2, _mm256_mullo_epi32(w, _mm256_loadu_si256(in + 2)));
      a3 = _mm256_add_epi32(a3, _mm256_mullo_epi32(w, _mm256_loadu_si256(in + 3)));
    }
    a0 = _mm256_srai_epi32(_mm256_add_epi32(a0, half), 16);
    a1 = _mm256_srai_epi32(_mm256_add_epi32(a1, half), 16);
    a2 = _mm256_srai_epi32(_mm256_add_epi32(a2, half), 16);
    a3 = _mm256_srai_epi32(_mm256_add_epi32(a3, half), 16);
    const __m256i low = _mm256_packs_epi32(a0, a1);        // lanes: 0-3 8-11 | 4-7 12-15
    const __m256i high = _mm256_packs_epi32(a2, a3);       // 16-19 24-27 | 20-23 28-31
    const __m256i bytes = _mm256_packus_epi16(low, high);  // 0-3 8-11 16-19 24-27 | 4-7 ...
    const __m256i ordered =
        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), ordered);
  }
  if (i < rowValues) {
    std::vector<const std::int32_t*> rest(rowTaps.size());
    for (std::size_t k = 0; k < rowTaps.size(); ++k) rest[k] = rows[k] + i;
    VerticalSse2(rest.data(), rowTaps, rowValues - i, out + i);
  }
}

#else

bool HaveAvx2() { return false; }

void HorizontalRowDenseAvx2(const std::uint8_t* src, const TDenseTaps& taps, std::int32_t* out) {
  // Not reached: without AVX2 the dense table is never built. The same sums, plainly.
  const std::size_t run = static_cast<std::size_t>(taps.Groups) * 4;
  for (std::size_t x = 0; x < taps.Start.size(); ++x) {
    const std::uint8_t* p = src + static_cast<std::size_t>(taps.Start[x]) * 4;
    const std::int16_t* w = taps.Weight.data() + x * run;
    std::int32_t acc[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < run; ++k)
      for (int c = 0; c < 4; ++c) acc[c] += w[k] * p[k * 4 + c];
    std::copy_n(acc, 4, out + x * 4);
  }
}

void HorizontalRowAvx2(const std::uint8_t* src, const TPackedTaps& taps, std::int32_t* out) {
  HorizontalRowSse2(src, taps, out);
}

void VerticalAvx2(const std::int32_t* const* rows, const std::vector<TTap>& rowTaps,
                  std::size_t rowValues, std::uint8_t* out) {
  VerticalSse2(rows, rowTaps, rowValues, out);
}

#endif

}  // namespace quillfen::resample
