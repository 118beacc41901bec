// BlurLanesFused: the Gaussian blur's lanes with AVX2, eight single-precision sums at a time,
// each step one fused multiply-add, chosen at run time. FusedLanesExact() says when this
// gives the plain loop's bytes.
#include "effects/blur_lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(QUILLFEN_NO_SIMD)
#include <immintrin.h>
#define QUILLFEN_BLUR_FUSED 1
#endif

namespace quillfen::blur {

#if defined(QUILLFEN_BLUR_FUSED)

bool HaveFusedLanes() {
  static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return have;
}

namespace {

#define QUILLFEN_FUSED __attribute__((target("avx2,fma")))

// Eight lanes as single-precision samples.
QUILLFEN_FUSED inline __m256 Samples(const std::uint8_t* p) {
  return _mm256_cvtepi32_ps(
      _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// Sums to bytes: truncated toward zero, then limited to 0..255 by the saturating packs.
// The packs work within each 128-bit half; the final permutation puts the bytes in order.
QUILLFEN_FUSED inline __m256i Bytes(__m256 a, __m256 b, __m256 c, __m256 d) {
  const __m256i ab = _mm256_packus_epi32(_mm256_cvttps_epi32(a), _mm256_cvttps_epi32(b));
  const __m256i cd = _mm256_packus_epi32(_mm256_cvttps_epi32(c), _mm256_cvttps_epi32(d));
  return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd),
                                     _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

}  // namespace

QUILLFEN_FUSED void BlurLanesFused(const TLaneTaps& taps, std::size_t lanes, std::uint8_t* out) {
  std::size_t i = 0;
  // 32 lanes at a time, the four sums kept in registers over all the taps.
  for (; i + 32 <= lanes; i += 32) {
    __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    for (int k = 0; k < taps.Count; ++k) {
      const __m256 w = _mm256_set1_ps(taps.Weights[k]);
      const std::uint8_t* line = taps.Lines[k] + i;
      s0 = _mm256_fmadd_ps(w, Samples(line), s0);
      s1 = _mm256_fmadd_ps(w, Samples(line + 8), s1);
      s2 = _mm256_fmadd_ps(w, Samples(line + 16), s2);
      s3 = _mm256_fmadd_ps(w, Samples(line + 24), s3);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Bytes(s0, s1, s2, s3));
  }
  for (; i + 8 <= lanes; i += 8) {
    __m256 s = _mm256_setzero_ps();
    for (int k = 0; k < taps.Count; ++k)
      s = _mm256_fmadd_ps(_mm256_set1_ps(taps.Weights[k]), Samples(taps.Lines[k] + i), s);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                     _mm256_castsi256_si128(Bytes(s, s, s, s)));
  }
  BlurLanesPlain(taps, lanes, out, i);  // the last few lanes
}

#else

bool HaveFusedLanes() { return false; }

// Not reached (HaveFusedLanes() is false), but the same bytes all the same.
void BlurLanesFused(const TLaneTaps& taps, std::size_t lanes, std::uint8_t* out) {
  BlurLanesPlain(taps, lanes, out);
}

#endif

}  // namespace quillfen::blur
