#include "codec/jpeg_dct.h"

#include "codec/jpeg_quantiser.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(QUILLFEN_NO_SIMD)
#include <immintrin.h>
#define QUILLFEN_DCT_AVX2 1
#endif

namespace quillfen::jpeg {
namespace {

// libjpeg's accurate integer forward DCT (Loeffler, Ligtenberg and Moschytz) on 8x8 samples
// already centred on 0; the result is scaled by 8.
constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;
constexpr std::int32_t kF0298 = 2446, kF0390 = 3196, kF0541 = 4433, kF0765 = 6270;
constexpr std::int32_t kF0899 = 7373, kF1175 = 9633, kF1501 = 12299, kF1847 = 15137;
constexpr std::int32_t kF1961 = 16069, kF2053 = 16819, kF2562 = 20995, kF3072 = 25172;

constexpr std::int32_t Descale(std::int32_t x, int n) { return (x + (1 << (n - 1))) >> n; }

// One 1-D pass over 8 values d[0], d[step], ... d[7 * step].
template <bool kRows>
inline void DctPass(std::int32_t* d, int step) {
  const std::int32_t tmp0 = d[0] + d[7 * step], tmp7 = d[0] - d[7 * step];
  const std::int32_t tmp1 = d[step] + d[6 * step], tmp6 = d[step] - d[6 * step];
  const std::int32_t tmp2 = d[2 * step] + d[5 * step], tmp5 = d[2 * step] - d[5 * step];
  const std::int32_t tmp3 = d[3 * step] + d[4 * step], tmp4 = d[3 * step] - d[4 * step];
  const std::int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
  const std::int32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
  constexpr int kShift = kRows ? kConstBits - kPass1Bits : kConstBits + kPass1Bits;
  if constexpr (kRows) {
    d[0] = (tmp10 + tmp11) << kPass1Bits;
    d[4 * step] = (tmp10 - tmp11) << kPass1Bits;
  } else {
    d[0] = Descale(tmp10 + tmp11, kPass1Bits);
    d[4 * step] = Descale(tmp10 - tmp11, kPass1Bits);
  }
  std::int32_t z1 = (tmp12 + tmp13) * kF0541;
  d[2 * step] = Descale(z1 + tmp13 * kF0765, kShift);
  d[6 * step] = Descale(z1 - tmp12 * kF1847, kShift);

  z1 = tmp4 + tmp7;
  std::int32_t z2 = tmp5 + tmp6, z3 = tmp4 + tmp6, z4 = tmp5 + tmp7;
  const std::int32_t z5 = (z3 + z4) * kF1175;
  const std::int32_t t4 = tmp4 * kF0298, t5 = tmp5 * kF2053;
  const std::int32_t t6 = tmp6 * kF3072, t7 = tmp7 * kF1501;
  z1 *= -kF0899;
  z2 *= -kF2562;
  z3 = z3 * -kF1961 + z5;
  z4 = z4 * -kF0390 + z5;
  d[7 * step] = Descale(t4 + z1 + z3, kShift);
  d[5 * step] = Descale(t5 + z2 + z4, kShift);
  d[3 * step] = Descale(t6 + z2 + z3, kShift);
  d[step] = Descale(t7 + z1 + z4, kShift);
}

}  // namespace

void ForwardDctPlain(const std::uint8_t* const* rows, int col, std::int16_t* out) {
  std::int32_t d[64];
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) d[r * 8 + c] = rows[r][col + c] - 128;
  for (int r = 0; r < 8; ++r) DctPass<true>(d + r * 8, 1);
  for (int c = 0; c < 8; ++c) DctPass<false>(d + c, 8);
  for (int k = 0; k < 64; ++k) out[k] = static_cast<std::int16_t>(d[kNaturalOrder[k]]);
}

#if defined(QUILLFEN_DCT_AVX2)

bool HaveDctAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

namespace {

#define QUILLFEN_TARGET __attribute__((target("avx2")))

QUILLFEN_TARGET inline __m256i Mul(__m256i a, std::int32_t factor) {
  return _mm256_mullo_epi32(a, _mm256_set1_epi32(factor));
}

template <int kBits>
QUILLFEN_TARGET inline __m256i DescaleV(__m256i x) {
  return _mm256_srai_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(1 << (kBits - 1))), kBits);
}

// DctPass on eight columns (or rows) at once: d[k] holds value k of each of them.
template <bool kRows>
QUILLFEN_TARGET inline void DctPassV(__m256i* d) {
  const __m256i tmp0 = _mm256_add_epi32(d[0], d[7]), tmp7 = _mm256_sub_epi32(d[0], d[7]);
  const __m256i tmp1 = _mm256_add_epi32(d[1], d[6]), tmp6 = _mm256_sub_epi32(d[1], d[6]);
  const __m256i tmp2 = _mm256_add_epi32(d[2], d[5]), tmp5 = _mm256_sub_epi32(d[2], d[5]);
  const __m256i tmp3 = _mm256_add_epi32(d[3], d[4]), tmp4 = _mm256_sub_epi32(d[3], d[4]);
  const __m256i tmp10 = _mm256_add_epi32(tmp0, tmp3), tmp13 = _mm256_sub_epi32(tmp0, tmp3);
  const __m256i tmp11 = _mm256_add_epi32(tmp1, tmp2), tmp12 = _mm256_sub_epi32(tmp1, tmp2);
  constexpr int kShift = kRows ? kConstBits - kPass1Bits : kConstBits + kPass1Bits;
  if constexpr (kRows) {
    d[0] = _mm256_slli_epi32(_mm256_add_epi32(tmp10, tmp11), kPass1Bits);
    d[4] = _mm256_slli_epi32(_mm256_sub_epi32(tmp10, tmp11), kPass1Bits);
  } else {
    d[0] = DescaleV<kPass1Bits>(_mm256_add_epi32(tmp10, tmp11));
    d[4] = DescaleV<kPass1Bits>(_mm256_sub_epi32(tmp10, tmp11));
  }
  __m256i z1 = Mul(_mm256_add_epi32(tmp12, tmp13), kF0541);
  d[2] = DescaleV<kShift>(_mm256_add_epi32(z1, Mul(tmp13, kF0765)));
  d[6] = DescaleV<kShift>(_mm256_sub_epi32(z1, Mul(tmp12, kF1847)));

  z1 = _mm256_add_epi32(tmp4, tmp7);
  __m256i z2 = _mm256_add_epi32(tmp5, tmp6), z3 = _mm256_add_epi32(tmp4, tmp6);
  __m256i z4 = _mm256_add_epi32(tmp5, tmp7);
  const __m256i z5 = Mul(_mm256_add_epi32(z3, z4), kF1175);
  const __m256i t4 = Mul(tmp4, kF0298), t5 = Mul(tmp5, kF2053);
  const __m256i t6 = Mul(tmp6, kF3072), t7 = Mul(tmp7, kF1501);
  z1 = Mul(z1, -kF0899);
  z2 = Mul(z2, -kF2562);
  z3 = _mm256_add_epi32(Mul(z3, -kF1961), z5);
  z4 = _mm256_add_epi32(Mul(z4, -kF0390), z5);
  d[7] = DescaleV<kShift>(_mm256_add_epi32(_mm256_add_epi32(t4, z1), z3));
  d[5] = DescaleV<kShift>(_mm256_add_epi32(_mm256_add_epi32(t5, z2), z4));
  d[3] = DescaleV<kShift>(_mm256_add_epi32(_mm256_add_epi32(t6, z2), z3));
  d[1] = DescaleV<kShift>(_mm256_add_epi32(_mm256_add_epi32(t7, z1), z4));
}

QUILLFEN_TARGET inline void Transpose(__m256i* m) {
  const __m256i a0 = _mm256_unpacklo_epi32(m[0], m[1]), a1 = _mm256_unpackhi_epi32(m[0], m[1]);
  const __m256i a2 = _mm256_unpacklo_epi32(m[2], m[3]), a3 = _mm256_unpackhi_epi32(m[2], m[3]);
  const __m256i a4 = _mm256_unpacklo_epi32(m[4], m[5]), a5 = _mm256_unpackhi_epi32(m[4], m[5]);
  const __m256i a6 = _mm256_unpacklo_epi32(m[6], m[7]), a7 = _mm256_unpackhi_epi32(m[6], m[7]);
  const __m256i b0 = _mm256_unpacklo_epi64(a0, a2), b1 = _mm256_unpackhi_epi64(a0, a2);
  const __m256i b2 = _mm256_unpacklo_epi64(a1, a3), b3 = _mm256_unpackhi_epi64(a1, a3);
  const __m256i b4 = _mm256_unpacklo_epi64(a4, a6), b5 = _mm256_unpackhi_epi64(a4, a6);
  const __m256i b6 = _mm256_unpacklo_epi64(a5, a7), b7 = _mm256_unpackhi_epi64(a5, a7);
  m[0] = _mm256_permute2x128_si256(b0, b4, 0x20);
  m[1] = _mm256_permute2x128_si256(b1, b5, 0x20);
  m[2] = _mm256_permute2x128_si256(b2, b6, 0x20);
  m[3] = _mm256_permute2x128_si256(b3, b7, 0x20);
  m[4] = _mm256_permute2x128_si256(b0, b4, 0x31);
  m[5] = _mm256_permute2x128_si256(b1, b5, 0x31);
  m[6] = _mm256_permute2x128_si256(b2, b6, 0x31);
  m[7] = _mm256_permute2x128_si256(b3, b7, 0x31);
}

}  // namespace

QUILLFEN_TARGET void ForwardDctAvx2(const std::uint8_t* const* rows, int col, std::int16_t* out) {
  __m256i m[8];
  const __m256i centre = _mm256_set1_epi32(128);
  for (int r = 0; r < 8; ++r)
    m[r] = _mm256_sub_epi32(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[r] + col))),
        centre);
  // m[r] holds row r; transposed, m[c] holds column c of every row, which the row pass needs.
  Transpose(m);
  DctPassV<true>(m);
  // Now m[k] holds coefficient k of every row; transposed back, row r again.
  Transpose(m);
  DctPassV<false>(m);
  alignas(32) std::int32_t natural[64];
  for (int r = 0; r < 8; ++r) _mm256_store_si256(reinterpret_cast<__m256i*>(natural + 8 * r), m[r]);
  for (int k = 0; k < 64; ++k) out[k] = static_cast<std::int16_t>(natural[kNaturalOrder[k]]);
}

#undef QUILLFEN_TARGET

#else

bool HaveDctAvx2() { return false; }
void ForwardDctAvx2(const std::uint8_t* const* rows, int col, std::int16_t* out) {
  ForwardDctPlain(rows, col, out);
}

#endif

void ForwardDct(const std::uint8_t* const* rows, int col, std::int16_t* out) {
  if (HaveDctAvx2())
    ForwardDctAvx2(rows, col, out);
  else
    ForwardDctPlain(rows, col, out);
}

}  // namespace quillfen::jpeg
