/*
 * Quantises zigzag-order DCT blocks with a per-position reciprocal, correction and shift that the
 * constructor derives from a natural-order table through kNaturalOrder. One applies the scalar
 * formula, and the plain loop runs it on all 64 positions. The SSE2 and AVX2 paths get the same
 * result by splitting the shift into two high-half multiplications through FScale. Every path
 * returns a 64-bit mask with bit k set for each non-zero output. FAvx2 fixes the path once per
 * quantiser, and builds without the intrinsics fall back from AVX2 to SSE2 and from SSE2 to the
 * plain loop.
 */
#include "codec/jpeg_quantiser.h"

#include <bit>

#if defined(__SSE2__) && !defined(QUILLFEN_NO_SIMD)
#include <emmintrin.h>
#define QUILLFEN_QUANTISE_SSE2 1
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(QUILLFEN_NO_SIMD)
#include <immintrin.h>
#define QUILLFEN_QUANTISE_AVX2 1
#endif

namespace quillfen::jpeg {

TQuantiser::TQuantiser(const std::uint16_t (&quantval)[64]) : FAvx2(HaveQuantiseAvx2()) {
  // libjpeg's reciprocal, correction and shift for a divisor d = 8 * table value: with
  // r = 16 + floor(log2 d), q = ((|v| + c) * floor(2^r / d)) >> r, adjusted so that the
  // result rounds to nearest; a power of two needs one bit less.
  for (int k = 0; k < 64; ++k) {
    // Example: table value 3 gives divisor 24 and r = 20; 2^20 / 24 is 43690 with remainder 16,
    // which is above 12, so fq becomes 43691 and c stays 12.
    const std::uint32_t divisor = std::uint32_t{quantval[kNaturalOrder[k]]} << 3;
    int r = 16 + std::bit_width(divisor) - 1;
    std::uint32_t fq = (std::uint32_t{1} << r) / divisor;
    const std::uint32_t fr = (std::uint32_t{1} << r) % divisor;
    std::uint32_t c = divisor / 2;
    // A power-of-two divisor divides 2^r exactly, so fq would be 2^16 and overflow 16 bits;
    // halving it together with r keeps the quotient. Table value 2 gives divisor 16, fq 32768, r
    // 19 and c 8, and 24 then quantises to (32 * 32768) >> 19 = 2.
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
  // The magnitude is taken in 32 bits so that -32768 does not overflow, and rounding is applied to
  // it so negative values round symmetrically.
  const std::uint32_t magnitude = static_cast<std::uint32_t>(v < 0 ? -v : v);
  const std::uint32_t q = ((magnitude + FCorrection[k]) * FReciprocal[k]) >> FShift[k];
  return static_cast<std::int16_t>(v < 0 ? -static_cast<std::int32_t>(q)
                                         : static_cast<std::int32_t>(q));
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
  // The sign mask is all ones for negative lanes, so xor then subtract is the two's-complement
  // absolute value; the return line puts the sign back the same way.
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

std::uint64_t TQuantiser::QuantiseZigzagSse2(const std::int16_t* in, std::int16_t* out) const {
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
    // Each zero lane gives 0xFFFF, and the saturating pack turns that into one 0xFF byte per
    // coefficient in order a 0-7, b 0-7, so movemask yields 16 flags for positions k..k+15.
    const __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
    isZero |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(zeros))) << k;
  }
  // Four steps of 16 fill all 64 zero flags, and inverting them gives the non-zero mask.
  return ~isZero;
#else
  return QuantiseZigzagPlain(in, out);
#endif
}

#ifdef QUILLFEN_QUANTISE_AVX2

bool HaveQuantiseAvx2() {
  // The CPU check runs only on first use, and the static is initialised once even across threads.
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

namespace {

// The target attribute lets the AVX2 intrinsics compile without building the whole file for AVX2,
// so these functions may only run where HaveQuantiseAvx2 is true.
#define QUILLFEN_TARGET __attribute__((target("avx2")))

// QuantiseEight on sixteen values.
QUILLFEN_TARGET inline __m256i QuantiseSixteen(__m256i v, const std::uint16_t* correction,
                                               const std::uint16_t* reciprocal,
                                               const std::uint16_t* scale) {
  const __m256i sign = _mm256_srai_epi16(v, 15);
  const __m256i magnitude = _mm256_sub_epi16(_mm256_xor_si256(v, sign), sign);
  const __m256i corrected =
      _mm256_add_epi16(magnitude, _mm256_load_si256(reinterpret_cast<const __m256i*>(correction)));
  const __m256i high = _mm256_mulhi_epu16(
      corrected, _mm256_load_si256(reinterpret_cast<const __m256i*>(reciprocal)));
  const __m256i q =
      _mm256_mulhi_epu16(high, _mm256_load_si256(reinterpret_cast<const __m256i*>(scale)));
  return _mm256_sub_epi16(_mm256_xor_si256(q, sign), sign);
}

}  // namespace

QUILLFEN_TARGET std::uint64_t TQuantiser::QuantiseZigzagAvx2(const std::int16_t* in,
                                                             std::int16_t* out) const {
  const __m256i zero = _mm256_setzero_si256();
  std::uint64_t isZero = 0;
  for (int k = 0; k < 64; k += 32) {
    const __m256i a = QuantiseSixteen(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k)),
                                      FCorrection + k, FReciprocal + k, FScale + k);
    const __m256i b =
        QuantiseSixteen(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k + 16)),
                        FCorrection + k + 16, FReciprocal + k + 16, FScale + k + 16);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + 16), b);
    // The packing works within 128-bit lanes (a 0-7, b 0-7, a 8-15, b 8-15); the permute
    // puts the 32 flags back in order.
    const __m256i zeros = _mm256_permute4x64_epi64(
        _mm256_packs_epi16(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(b, zero)), 0xD8);
    // The loop takes two steps, so the 32 flags land at bit 0 and then at bit 32.
    isZero |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(zeros)))
              << k;
  }
  return ~isZero;
}

#undef QUILLFEN_TARGET

#else

bool HaveQuantiseAvx2() { return false; }
std::uint64_t TQuantiser::QuantiseZigzagAvx2(const std::int16_t* in, std::int16_t* out) const {
  return QuantiseZigzagSse2(in, out);
}

#endif

}  // namespace quillfen::jpeg
