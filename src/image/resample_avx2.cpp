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
  // Four neighbouring pixels b g r a | b g r a | ... are reordered to b0 b1 g0 g1 r0 r1 a0 a1
  // b2 b3 ..., widened to 16 bits, and one multiply-add with the stored weights gives each
  // channel's w0 * p0 + w1 * p1 in the low half and w2 * p2 + w3 * p3 in the high half.
  const __m128i order = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  const auto* weight = reinterpret_cast<const __m256i*>(taps.Weight.data());
  const int groups = taps.Groups;
  for (std::size_t x = 0; x < taps.Start.size(); ++x) {
    const std::uint8_t* p = src + static_cast<std::size_t>(taps.Start[x]) * 4;
    __m256i acc = _mm256_setzero_si256();
    for (int g = 0; g < groups; ++g, p += 16, ++weight) {
      const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m256i wide = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(pixels, order));
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(wide, _mm256_loadu_si256(weight)));
    }
    const __m128i sum =
        _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), sum);
  }
}

__attribute__((target("avx2"))) void VerticalAvx2(const std::int32_t* const* rows,
                                                  const std::vector<TTap>& rowTaps,
                                                  std::size_t rowValues, std::uint8_t* out) {
  // 32 values at a time in four registers; / 65536 toward zero and the limit to 0..255 are
  // an arithmetic shift (negative sums end below 0 either way) and two saturating packs.
  std::size_t i = 0;
  for (; i + 32 <= rowValues; i += 32) {
    __m256i acc[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                      _mm256_setzero_si256()};
    for (std::size_t k = 0; k < rowTaps.size(); ++k) {
      const __m256i w = _mm256_set1_epi32(rowTaps[k].Weight);
      const auto* in = reinterpret_cast<const __m256i*>(rows[k] + i);
      for (int r = 0; r < 4; ++r)
        acc[r] = _mm256_add_epi32(acc[r], _mm256_mullo_epi32(w, _mm256_loadu_si256(in + r)));
    }
    for (int r = 0; r < 4; ++r) acc[r] = _mm256_srai_epi32(acc[r], 16);
    const __m256i low = _mm256_packs_epi32(acc[0], acc[1]);   // lanes: 0-3 8-11 | 4-7 12-15
    const __m256i high = _mm256_packs_epi32(acc[2], acc[3]);  // 16-19 24-27 | 20-23 28-31
    const __m256i bytes = _mm256_packus_epi16(low, high);     // 0-3 8-11 16-19 24-27 | 4-7 ...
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
  for (std::size_t x = 0; x < taps.Start.size(); ++x) {
    const std::uint8_t* p = src + static_cast<std::size_t>(taps.Start[x]) * 4;
    const std::int16_t* w = taps.Weight.data() + x * static_cast<std::size_t>(taps.Groups) * 16;
    std::int32_t acc[4] = {0, 0, 0, 0};
    for (int k = 0; k < taps.Groups * 4; ++k) {
      const int base = (k / 4) * 16 + (k % 4 / 2) * 8 + k % 2;
      for (int c = 0; c < 4; ++c) acc[c] += w[base + 2 * c] * p[k * 4 + c];
    }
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
