// The sharpen filter's inner row with AVX2, eight pixels at a time, chosen at run time. The
// shift of each difference is computed exactly in integers instead of looked up; the plain
// row in sharpen.cpp stays the reference.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "effects/sharpen_row.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(QUILLFEN_NO_SIMD)
#include <immintrin.h>
#define QUILLFEN_SHARPEN_AVX2 1
#endif

namespace quillfen::sharpen {

bool AmountRatio(float amount, TAmountRatio& ratio) {
  if (!(amount >= 0.0f && amount < 256.0f)) return false;
  if (amount == 0.0f) {
    ratio = TAmountRatio{0, 0};
    return true;
  }
  // amount = f * 2^e with 0.5 <= f < 1 and e <= 8; f has 24 significant bits, so
  // f * 2^24 is an integer and amount = (f * 2^24) / 2^(24 - e) exactly.
  int exponent = 0;
  const double fraction = std::frexp(static_cast<double>(amount), &exponent);
  ratio.Multiplier = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  ratio.Shift = 24 - exponent;  // at least 16
  return true;
}

namespace {

// Pixels from .. to - 1 of the row, one at a time, with the AVX2 row's integer arithmetic.
void SharpenPixels(const TColor32* src, const TColor32* even, const TColor32* odd, int from, int to,
                   const TAmountRatio& ratio, TColor32* out) {
  for (int x = from; x < to; ++x) {
    const TColor32 e = even[x - 1] + 2 * even[x] + even[x + 1];
    const TColor32 o = odd[x - 1] + 2 * odd[x] + odd[x + 1];
    const int blurred[3] = {static_cast<int>((e & 0xFFFF) >> 4),
                            static_cast<int>((o & 0xFFFF) >> 4), static_cast<int>((e >> 16) >> 4)};
    TColor32 pixel = src[x] & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const int s = static_cast<int>((src[x] >> (8 * c)) & 0xFF);
      const int d = s - blurred[c];
      const std::uint64_t scaled =
          (static_cast<std::uint64_t>(std::abs(d)) * ratio.Multiplier) >> std::min(ratio.Shift, 63);
      const int limited = static_cast<int>(std::min<std::uint64_t>(scaled, 256));
      const int moved = s + (d < 0 ? -limited : limited);
      pixel |= static_cast<TColor32>(std::clamp(moved, 0, 255)) << (8 * c);
    }
    out[x] = pixel;
  }
}

}  // namespace

#if defined(QUILLFEN_SHARPEN_AVX2)

bool HaveAvx2Row() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

namespace {

// One channel of eight pixels: source s and blur b in 32-bit lanes, the new value limited
// to 0..255.
__attribute__((target("avx2"))) inline __m256i Moved(__m256i s, __m256i b, __m256i multiplier,
                                                     __m128i shift) {
  const __m256i d = _mm256_sub_epi32(s, b);
  // |d| * multiplier < 255 * 2^24 < 2^32: the low 32 bits, taken as unsigned, are exact.
  const __m256i scaled =
      _mm256_srl_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(d), multiplier), shift);
  const __m256i limited = _mm256_min_epu32(scaled, _mm256_set1_epi32(256));
  const __m256i moved = _mm256_add_epi32(s, _mm256_sign_epi32(limited, d));
  return _mm256_min_epi32(_mm256_max_epi32(moved, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

__attribute__((target("avx2"))) inline __m256i Load(const TColor32* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

}  // namespace

__attribute__((target("avx2"))) void SharpenRowAvx2(const TColor32* src, const TColor32* even,
                                                    const TColor32* odd, int width,
                                                    const TAmountRatio& ratio, TColor32* out) {
  const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(ratio.Multiplier));
  const __m128i shift = _mm_cvtsi32_si128(ratio.Shift);
  const __m256i low16 = _mm256_set1_epi32(0xFFFF);
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 1;
  for (; x + 8 <= width - 1; x += 8) {
    // The lanes of the column sums hold at most 4 * 255, their 1-2-1 sums 16 * 255: no
    // carry between the 16-bit halves.
    const __m256i e =
        _mm256_add_epi32(_mm256_add_epi32(Load(even + x - 1), _mm256_slli_epi32(Load(even + x), 1)),
                         Load(even + x + 1));
    const __m256i o =
        _mm256_add_epi32(_mm256_add_epi32(Load(odd + x - 1), _mm256_slli_epi32(Load(odd + x), 1)),
                         Load(odd + x + 1));
    const __m256i blurBlue = _mm256_srli_epi32(_mm256_and_si256(e, low16), 4);
    const __m256i blurGreen = _mm256_srli_epi32(_mm256_and_si256(o, low16), 4);
    const __m256i blurRed = _mm256_srli_epi32(_mm256_srli_epi32(e, 16), 4);
    const __m256i s = Load(src + x);
    const __m256i blue = Moved(_mm256_and_si256(s, byte), blurBlue, multiplier, shift);
    const __m256i green =
        Moved(_mm256_and_si256(_mm256_srli_epi32(s, 8), byte), blurGreen, multiplier, shift);
    const __m256i red =
        Moved(_mm256_and_si256(_mm256_srli_epi32(s, 16), byte), blurRed, multiplier, shift);
    const __m256i pixel =
        _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(s, alpha), _mm256_slli_epi32(red, 16)),
                        _mm256_or_si256(_mm256_slli_epi32(green, 8), blue));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), pixel);
  }
  // The last few pixels one by one, with the same arithmetic.
  SharpenPixels(src, even, odd, x, width - 1, ratio, out);
}

#else

bool HaveAvx2Row() { return false; }

// Not reached (HaveAvx2Row() is false), but the same pixels all the same.
void SharpenRowAvx2(const TColor32* src, const TColor32* even, const TColor32* odd, int width,
                    const TAmountRatio& ratio, TColor32* out) {
  SharpenPixels(src, even, odd, 1, width - 1, ratio, out);
}

#endif

}  // namespace quillfen::sharpen
