#include "codec/jpeg_quantiser.h"

#include <bit>

#if defined(__SSE2__) && !defined(QUILLFEN_NO_SIMD)
#include <emmintrin.h>
#define QUILLFEN_QUANTISE_SSE2 1
#endif

namespace quillfen::jpeg {

const std::uint8_t kNaturalOrder[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

TQuantiser::TQuantiser(const std::uint16_t (&quantval)[64]) {
  // libjpeg's reciprocal, correction and shift for a divisor d = 8 * table value: with
  // r = 16 + floor(log2 d), q = ((|v| + c) * floor(2^r / d)) >> r, adjusted so that the
  // result rounds to nearest; a power of two needs one bit less.
  for (int k = 0; k < 64; ++k) {
    const std::uint32_t divisor = std::uint32_t{quantval[kNaturalOrder[k]]} << 3;
    int r = 16 + std::bit_width(divisor) - 1;
    std::uint32_t fq = (std::uint32_t{1} << r) / divisor;
    const std::uint32_t fr = (std::uint32_t{1} << r) % divisor;
    std::uint32_t c = divisor / 2;
    if (fr == 0) {
      fq >>= 1;
      --r;
    } else if (fr <= divisor / 2) {
      ++c;
    } else {
      ++fq;
    }
    FReciprocal[k] = static_cast<std::uint16_t>(fq);
    FCorrection[k] = static_cast<std::uint16_t>(c);
    FShift[k] = static_cast<std::uint8_t>(r);
    // r - 16 is 2..10 for 8-bit tables, so the second factor fits 16 bits.
    FScale[k] = static_cast<std::uint16_t>(1u << (32 - r));
  }
}

std::int16_t TQuantiser::One(std::int16_t value, int k) const {
  const std::int32_t v = value;
  const std::uint32_t magnitude = static_cast<std::uint32_t>(v < 0 ? -v : v);
  const std::uint32_t q = ((magnitude + FCorrection[k]) * FReciprocal[k]) >> FShift[k];
  return static_cast<std::int16_t>(v < 0 ? -static_cast<std::int32_t>(q)
                                         : static_cast<std::int32_t>(q));
}

void TQuantiser::Quantise(const std::int16_t* in, std::int16_t* out, int count) const {
  alignas(16) std::int16_t zigzag[64];
  for (int b = 0; b < count; ++b, in += 64, out += 64) {
    QuantiseZigzag(in, zigzag);
    for (int k = 0; k < 64; ++k) out[kNaturalOrder[k]] = zigzag[k];
  }
}

std::uint64_t TQuantiser::QuantiseZigzagPlain(const std::int16_t* in, std::int16_t* out) const {
  std::uint64_t nonZero = 0;
  for (int k = 0; k < 64; ++k) {
    out[k] = One(in[k], k);
    if (out[k] != 0) nonZero |= std::uint64_t{1} << k;
  }
  return nonZero;
}

#ifdef QUILLFEN_QUANTISE_SSE2
namespace {

// Eight values quantised: |v| + c stays below 2^16 (|v| <= 8 * 1024 for 8-bit samples), so
// both multiplications are exact high halves: ((x * fq) >> 16) * 2^(32 - r) >> 16 ==
// (x * fq) >> r.
inline __m128i QuantiseEight(__m128i v, const std::uint16_t* correction,
                             const std::uint16_t* reciprocal, const std::uint16_t* scale) {
  const __m128i sign = _mm_srai_epi16(v, 15);
  const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
  const __m128i corrected =
      _mm_add_epi16(magnitude, _mm_load_si128(reinterpret_cast<const __m128i*>(correction)));
  const __m128i high =
      _mm_mulhi_epu16(corrected, _mm_load_si128(reinterpret_cast<const __m128i*>(reciprocal)));
  const __m128i q = _mm_mulhi_epu16(high, _mm_load_si128(reinterpret_cast<const __m128i*>(scale)));
  return _mm_sub_epi16(_mm_xor_si128(q, sign), sign);
}

}  // namespace
#endif

std::uint64_t TQuantiser::QuantiseZigzag(const std::int16_t* in, std::int16_t* out) const {
#ifdef QUILLFEN_QUANTISE_SSE2
  const __m128i zero = _mm_setzero_si128();
  std::uint64_t isZero = 0;
  for (int k = 0; k < 64; k += 16) {
    const __m128i a = QuantiseEight(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k)),
                                    FCorrection + k, FReciprocal + k, FScale + k);
    const __m128i b = QuantiseEight(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k + 8)),
                                    FCorrection + k + 8, FReciprocal + k + 8, FScale + k + 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), b);
    const __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
    isZero |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(zeros))) << k;
  }
  return ~isZero;
#else
  return QuantiseZigzagPlain(in, out);
#endif
}

}  // namespace quillfen::jpeg
