/*
 * Turns rows of 32-bit pixels into three byte planes, Y, Cb and Cr, using libjpeg's fixed-point
 * sums. The vector kernels take red, green and blue from bits 16, 8 and 0 of each pixel.
 * ConvertToYcc runs the AVX2 kernel on whole groups of sixteen pixels where the processor has it,
 * then hands the remainder to ConvertToYccSse2. That stage does whole groups of eight, and
 * ConvertPixels finishes the tail one pixel at a time. Each kernel returns how many pixels it did,
 * so the next stage starts there, and all stages must produce the same bytes.
 */
#include "codec/jpeg_colour.h"

#if defined(__SSE2__) && !defined(QUILLFEN_NO_SIMD)
#include <emmintrin.h>
#define QUILLFEN_COLOUR_SSE2 1
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(QUILLFEN_NO_SIMD)
#include <immintrin.h>
// The AVX2 kernel is compiled per function through a target attribute and chosen at run time with
// __builtin_cpu_supports, both GCC/Clang features, hence the compiler test.
#define QUILLFEN_COLOUR_AVX2 1
#endif

namespace quillfen::jpeg {
namespace {

// libjpeg's RGB -> YCbCr fixed-point factors (16 fraction bits).
constexpr std::int32_t kScaleBits = 16;
constexpr std::int32_t kHalf = 1 << (kScaleBits - 1);
constexpr std::int32_t kChromaOffset = 128 << kScaleBits;
constexpr std::int32_t kRY = 19595, kGY = 38470, kBY = 7471;
constexpr std::int32_t kRCb = -11059, kGCb = -21709, kBCb = 32768;
// Each Y row of factors sums to 65536 and each chroma row to 0, so a grey pixel (v, v, v) gives Y
// = v and Cb = Cr = 128.
constexpr std::int32_t kRCr = 32768, kGCr = -27439, kBCr = -5329;

// Pixels [from, to) of a source row converted to Y, Cb and Cr, one at a time.
void ConvertPixels(const TColor32* row, int from, int to, std::uint8_t* y, std::uint8_t* cb,
                   std::uint8_t* cr) {
  for (int x = from; x < to; ++x) {
    const std::int32_t r = RedOf(row[x]), g = GreenOf(row[x]), b = BlueOf(row[x]);
    // Example: pure red (255, 0, 0) gives (4996725 + 32768) >> 16 = 76.
    y[x] = static_cast<std::uint8_t>((kRY * r + kGY * g + kBY * b + kHalf) >> kScaleBits);
    // Chroma adds kHalf - 1 rather than kHalf. For pure red, Cr's sum is 8355840 + 8388608 + 32767
    // = 16777215, which shifts to 255; one more would give 256 and wrap to 0 in the byte cast.
    cb[x] = static_cast<std::uint8_t>(
        (kRCb * r + kGCb * g + kBCb * b + kChromaOffset + kHalf - 1) >> kScaleBits);
    cr[x] = static_cast<std::uint8_t>(
        (kRCr * r + kGCr * g + kBCr * b + kChromaOffset + kHalf - 1) >> kScaleBits);
  }
}

#ifdef QUILLFEN_COLOUR_SSE2
// Two 16-bit factors side by side, as _mm_madd_epi16 pairs them with (a, b) sample pairs.
__m128i Pair(std::int32_t a, std::int32_t b) {
  // Masking `a` keeps a negative factor's two's-complement bits out of b's half; every factor
  // passed in fits signed 16 bits.
  return _mm_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(a & 0xFFFF) |
                                                  static_cast<std::uint32_t>(b) << 16));
}

// Four 32-bit sums (already scaled by 2^16) to bytes in the low four of `out`.
__m128i Descaled(__m128i low, __m128i high) {
  const __m128i words =
      _mm_packs_epi32(_mm_srai_epi32(low, kScaleBits), _mm_srai_epi32(high, kScaleBits));
  // The saturating packs keep 0..255. Packing the words with themselves duplicates the eight
  // bytes, and the callers store only the low 64 bits.
  return _mm_packus_epi16(words, words);
}

// Eight pixels at a time, with exactly the fixed-point sums of ConvertPixels: the factors
// that do not fit 16 bits are split (38470 g = 19235 g + 19235 g) or are shifts (32768 b).
int ConvertPixelsSse2(const TColor32* row, int width, std::uint8_t* y, std::uint8_t* cb,
                      std::uint8_t* cr) {
  const __m128i byteMask = _mm_set1_epi32(0xFF);
  const __m128i zero = _mm_setzero_si128();
  // _mm_madd_epi16 multiplies signed 16-bit values, so 38470 is given as 19235 in both pairs, and
  // the 32768 factors become the << 15 below.
  const __m128i yRg = Pair(kRY, kGY / 2), yGb = Pair(kGY / 2, kBY);
  const __m128i cbRg = Pair(kRCb, kGCb), crGb = Pair(kGCr, kBCr);
  const __m128i yBias = _mm_set1_epi32(kHalf);
  const __m128i cBias = _mm_set1_epi32(kChromaOffset + kHalf - 1);
  int x = 0;
  // Only whole groups of eight are done; a width below 8 returns 0 and the plain loop does
  // everything.
  for (; x + 8 <= width; x += 8) {
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 4));
    // Masking after the shift leaves 0..255 in each 32-bit lane, so the signed pack never
    // saturates; r, g and b then hold pixels 0-7 in order.
    const __m128i r = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p0, 16), byteMask),
                                      _mm_and_si128(_mm_srli_epi32(p1, 16), byteMask));
    const __m128i g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p0, 8), byteMask),
                                      _mm_and_si128(_mm_srli_epi32(p1, 8), byteMask));
    const __m128i b = _mm_packs_epi32(_mm_and_si128(p0, byteMask), _mm_and_si128(p1, byteMask));
    __m128i yHalf[2], cbHalf[2], crHalf[2];
    for (int h = 0; h < 2; ++h) {
      // h = 0 interleaves pixels 0-3, h = 1 pixels 4-7, so each madd yields one 32-bit sum per
      // pixel.
      const __m128i rg = h ? _mm_unpackhi_epi16(r, g) : _mm_unpacklo_epi16(r, g);
      const __m128i gb = h ? _mm_unpackhi_epi16(g, b) : _mm_unpacklo_epi16(g, b);
      // r32 and b32 widen the channel to 32 bits for the 32768 factor, applied as a 15-bit shift.
      const __m128i r32 = h ? _mm_unpackhi_epi16(r, zero) : _mm_unpacklo_epi16(r, zero);
      const __m128i b32 = h ? _mm_unpackhi_epi16(b, zero) : _mm_unpacklo_epi16(b, zero);
      yHalf[h] =
          _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(rg, yRg), _mm_madd_epi16(gb, yGb)), yBias);
      cbHalf[h] =
          _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(rg, cbRg), _mm_slli_epi32(b32, 15)), cBias);
      crHalf[h] =
          _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(gb, crGb), _mm_slli_epi32(r32, 15)), cBias);
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(y + x), Descaled(yHalf[0], yHalf[1]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + x), Descaled(cbHalf[0], cbHalf[1]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + x), Descaled(crHalf[0], crHalf[1]));
  }
  // x is a multiple of 8: the first pixel left undone.
  return x;
}
#endif

#ifdef QUILLFEN_COLOUR_AVX2
// The attribute enables AVX2 for these functions alone, so they must run only where HaveColourAvx2
// is true.
#define QUILLFEN_TARGET __attribute__((target("avx2")))

QUILLFEN_TARGET __m256i Pair256(std::int32_t a, std::int32_t b) {
  return _mm256_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(a & 0xFFFF) |
                                                     static_cast<std::uint32_t>(b) << 16));
}

// Sixteen 32-bit sums (scaled by 2^16) to sixteen bytes in pixel order. `low` holds pixels
// 0-3 and 4-7 (one group per 128-bit half), `high` 8-11 and 12-15; the packs work within
// halves and leave the groups as 0-3, 8-11, 4-7, 12-15, which the last shuffle puts right.
QUILLFEN_TARGET __m128i Descaled256(__m256i low, __m256i high) {
  const __m256i words =
      _mm256_packs_epi32(_mm256_srai_epi32(low, kScaleBits), _mm256_srai_epi32(high, kScaleBits));
  // Selector 0x08 moves 64-bit groups 0 and 2, the first eight bytes of each 128-bit half, into
  // the low half, the only part returned.
  const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
  // 0xD8 reorders the dwords as 0, 2, 1, 3, swapping the two middle pixel groups.
  return _mm_shuffle_epi32(_mm256_castsi256_si128(bytes), 0xD8);
}

// ConvertPixelsSse2 on sixteen pixels at a time.
QUILLFEN_TARGET int ConvertPixelsAvx2(const TColor32* row, int width, std::uint8_t* y,
                                      std::uint8_t* cb, std::uint8_t* cr) {
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i yRg = Pair256(kRY, kGY / 2), yGb = Pair256(kGY / 2, kBY);
  const __m256i cbRg = Pair256(kRCb, kGCb), crGb = Pair256(kGCr, kBCr);
  const __m256i yBias = _mm256_set1_epi32(kHalf);
  const __m256i cBias = _mm256_set1_epi32(kChromaOffset + kHalf - 1);
  int x = 0;
  // The fewer than sixteen pixels left over go to the SSE2 stage through the caller.
  for (; x + 16 <= width; x += 16) {
    const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x + 8));
    // 16-bit channels, within each half: four pixels of p0, then four of p1.
    const __m256i r = _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(p0, 16), byteMask),
                                         _mm256_and_si256(_mm256_srli_epi32(p1, 16), byteMask));
    const __m256i g = _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(p0, 8), byteMask),
                                         _mm256_and_si256(_mm256_srli_epi32(p1, 8), byteMask));
    const __m256i b =
        _mm256_packs_epi32(_mm256_and_si256(p0, byteMask), _mm256_and_si256(p1, byteMask));
    __m256i yHalf[2], cbHalf[2], crHalf[2];
    for (int h = 0; h < 2; ++h) {
      // h = 0: pixels 0-3 and 4-7 (of p0), h = 1: pixels 8-11 and 12-15 (of p1).
      const __m256i rg = h ? _mm256_unpackhi_epi16(r, g) : _mm256_unpacklo_epi16(r, g);
      const __m256i gb = h ? _mm256_unpackhi_epi16(g, b) : _mm256_unpacklo_epi16(g, b);
      const __m256i r32 = h ? _mm256_unpackhi_epi16(r, zero) : _mm256_unpacklo_epi16(r, zero);
      const __m256i b32 = h ? _mm256_unpackhi_epi16(b, zero) : _mm256_unpacklo_epi16(b, zero);
      yHalf[h] = _mm256_add_epi32(
          _mm256_add_epi32(_mm256_madd_epi16(rg, yRg), _mm256_madd_epi16(gb, yGb)), yBias);
      cbHalf[h] = _mm256_add_epi32(
          _mm256_add_epi32(_mm256_madd_epi16(rg, cbRg), _mm256_slli_epi32(b32, 15)), cBias);
      crHalf[h] = _mm256_add_epi32(
          _mm256_add_epi32(_mm256_madd_epi16(gb, crGb), _mm256_slli_epi32(r32, 15)), cBias);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x), Descaled256(yHalf[0], yHalf[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + x), Descaled256(cbHalf[0], cbHalf[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + x), Descaled256(crHalf[0], crHalf[1]));
  }
  return x;
}

#undef QUILLFEN_TARGET
#endif

}  // namespace

bool HaveColourAvx2() {
#ifdef QUILLFEN_COLOUR_AVX2
  // The function-local static asks the processor once, on the first call, and reuses the answer.
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
#else
  return false;
#endif
}

void ConvertToYccPlain(const TColor32* row, int width, std::uint8_t* y, std::uint8_t* cb,
                       std::uint8_t* cr) {
  ConvertPixels(row, 0, width, y, cb, cr);
}

void ConvertToYccSse2(const TColor32* row, int width, std::uint8_t* y, std::uint8_t* cb,
                      std::uint8_t* cr) {
#ifdef QUILLFEN_COLOUR_SSE2
  const int done = ConvertPixelsSse2(row, width, y, cb, cr);
#else
  const int done = 0;
#endif
  // Without SSE2, done is 0 and the plain loop covers the whole row.
  ConvertPixels(row, done, width, y, cb, cr);
}

void ConvertToYcc(const TColor32* row, int width, std::uint8_t* y, std::uint8_t* cb,
                  std::uint8_t* cr) {
  int done = 0;
#ifdef QUILLFEN_COLOUR_AVX2
  if (HaveColourAvx2()) done = ConvertPixelsAvx2(row, width, y, cb, cr);
#endif
  // The offsets make the remainder a row of its own. For width 29, AVX2 does 16, SSE2 does 8 of
  // the remaining 13, and the plain loop does the last 5.
  ConvertToYccSse2(row + done, width - done, y + done, cb + done, cr + done);
}

}  // namespace quillfen::jpeg
