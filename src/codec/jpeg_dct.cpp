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

// Two blocks side by side, in 16-bit lanes: each register holds one row (or, transposed,
// one column) of the left block in its low 128 bits and of the right block in its high
// 128 bits. AVX2's unpacks work within 128-bit halves, so one transpose serves both blocks.
// The products are formed by _mm256_madd_epi16 on interleaved pairs, with the factors of
// the plain loop distributed over them (a * x + b * (x + y) == (a + b) * x + b * y), so
// every sum is the plain loop's 32-bit sum exactly; what is kept in 16 bits between the
// passes is what libjpeg's own DCTELEM keeps there.

// Two 16-bit factors as _mm256_madd_epi16 pairs them with (x, y) from an unpack of x and y.
QUILLFEN_TARGET inline __m256i Factors(std::int32_t x, std::int32_t y) {
  return _mm256_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(x & 0xFFFF) |
                                                     static_cast<std::uint32_t>(y) << 16));
}

// x * fx + y * fy for the eight 16-bit lanes of x and y, descaled by kBits, as 16 bits.
template <int kBits>
QUILLFEN_TARGET inline __m256i MulAdd(__m256i lo, __m256i hi, __m256i factors) {
  const __m256i round = _mm256_set1_epi32(1 << (kBits - 1));
  const __m256i a =
      _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(lo, factors), round), kBits);
  const __m256i b =
      _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(hi, factors), round), kBits);
  return _mm256_packs_epi32(a, b);
}

// The sum of two products of interleaved pairs, descaled by kBits, as 16 bits.
template <int kBits>
QUILLFEN_TARGET inline __m256i MulAdd2(__m256i lo1, __m256i hi1, __m256i f1, __m256i lo2,
                                       __m256i hi2, __m256i f2) {
  const __m256i round = _mm256_set1_epi32(1 << (kBits - 1));
  const __m256i a = _mm256_add_epi32(_mm256_madd_epi16(lo1, f1), _mm256_madd_epi16(lo2, f2));
  const __m256i b = _mm256_add_epi32(_mm256_madd_epi16(hi1, f1), _mm256_madd_epi16(hi2, f2));
  return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(a, round), kBits),
                            _mm256_srai_epi32(_mm256_add_epi32(b, round), kBits));
}

// DctPass on eight rows (or columns) of both blocks: d[k] holds value k of each.
template <bool kRows>
QUILLFEN_TARGET inline void DctPass16(__m256i* d) {
  constexpr int kShift = kRows ? kConstBits - kPass1Bits : kConstBits + kPass1Bits;
  const __m256i tmp0 = _mm256_add_epi16(d[0], d[7]), tmp7 = _mm256_sub_epi16(d[0], d[7]);
  const __m256i tmp1 = _mm256_add_epi16(d[1], d[6]), tmp6 = _mm256_sub_epi16(d[1], d[6]);
  const __m256i tmp2 = _mm256_add_epi16(d[2], d[5]), tmp5 = _mm256_sub_epi16(d[2], d[5]);
  const __m256i tmp3 = _mm256_add_epi16(d[3], d[4]), tmp4 = _mm256_sub_epi16(d[3], d[4]);
  const __m256i tmp10 = _mm256_add_epi16(tmp0, tmp3), tmp13 = _mm256_sub_epi16(tmp0, tmp3);
  const __m256i tmp11 = _mm256_add_epi16(tmp1, tmp2), tmp12 = _mm256_sub_epi16(tmp1, tmp2);
  if constexpr (kRows) {
    d[0] = _mm256_slli_epi16(_mm256_add_epi16(tmp10, tmp11), kPass1Bits);
    d[4] = _mm256_slli_epi16(_mm256_sub_epi16(tmp10, tmp11), kPass1Bits);
  } else {
    const __m256i round = _mm256_set1_epi16(1 << (kPass1Bits - 1));
    d[0] = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(tmp10, tmp11), round), kPass1Bits);
    d[4] = _mm256_srai_epi16(_mm256_add_epi16(_mm256_sub_epi16(tmp10, tmp11), round), kPass1Bits);
  }
  // Even part: (tmp12 + tmp13) * F0541 shared by both outputs.
  const __m256i evenLo = _mm256_unpacklo_epi16(tmp12, tmp13);
  const __m256i evenHi = _mm256_unpackhi_epi16(tmp12, tmp13);
  d[2] = MulAdd<kShift>(evenLo, evenHi, Factors(kF0541, kF0541 + kF0765));
  d[6] = MulAdd<kShift>(evenLo, evenHi, Factors(kF0541 - kF1847, kF0541));

  // Odd part: z3 = tmp4 + tmp6 and z4 = tmp5 + tmp7 carry the shared (z3 + z4) * F1175.
  const __m256i z3 = _mm256_add_epi16(tmp4, tmp6), z4 = _mm256_add_epi16(tmp5, tmp7);
  const __m256i zLo = _mm256_unpacklo_epi16(z3, z4), zHi = _mm256_unpackhi_epi16(z3, z4);
  const __m256i t47Lo = _mm256_unpacklo_epi16(tmp4, tmp7);
  const __m256i t47Hi = _mm256_unpackhi_epi16(tmp4, tmp7);
  const __m256i t56Lo = _mm256_unpacklo_epi16(tmp5, tmp6);
  const __m256i t56Hi = _mm256_unpackhi_epi16(tmp5, tmp6);
  const __m256i fz3 = Factors(kF1175 - kF1961, kF1175);  // z3 * -F1961 + z5
  const __m256i fz4 = Factors(kF1175, kF1175 - kF0390);  // z4 * -F0390 + z5
  d[7] = MulAdd2<kShift>(t47Lo, t47Hi, Factors(kF0298 - kF0899, -kF0899), zLo, zHi, fz3);
  d[1] = MulAdd2<kShift>(t47Lo, t47Hi, Factors(-kF0899, kF1501 - kF0899), zLo, zHi, fz4);
  d[5] = MulAdd2<kShift>(t56Lo, t56Hi, Factors(kF2053 - kF2562, -kF2562), zLo, zHi, fz4);
  d[3] = MulAdd2<kShift>(t56Lo, t56Hi, Factors(-kF2562, kF3072 - kF2562), zLo, zHi, fz3);
}

// Transposes the 8x8 16-bit matrix in each 128-bit half of m[0..7].
QUILLFEN_TARGET inline void Transpose16(__m256i* m) {
  const __m256i a0 = _mm256_unpacklo_epi16(m[0], m[1]), a1 = _mm256_unpackhi_epi16(m[0], m[1]);
  const __m256i a2 = _mm256_unpacklo_epi16(m[2], m[3]), a3 = _mm256_unpackhi_epi16(m[2], m[3]);
  const __m256i a4 = _mm256_unpacklo_epi16(m[4], m[5]), a5 = _mm256_unpackhi_epi16(m[4], m[5]);
  const __m256i a6 = _mm256_unpacklo_epi16(m[6], m[7]), a7 = _mm256_unpackhi_epi16(m[6], m[7]);
  const __m256i b0 = _mm256_unpacklo_epi32(a0, a2), b1 = _mm256_unpackhi_epi32(a0, a2);
  const __m256i b2 = _mm256_unpacklo_epi32(a1, a3), b3 = _mm256_unpackhi_epi32(a1, a3);
  const __m256i b4 = _mm256_unpacklo_epi32(a4, a6), b5 = _mm256_unpackhi_epi32(a4, a6);
  const __m256i b6 = _mm256_unpacklo_epi32(a5, a7), b7 = _mm256_unpackhi_epi32(a5, a7);
  m[0] = _mm256_unpacklo_epi64(b0, b4);
  m[1] = _mm256_unpackhi_epi64(b0, b4);
  m[2] = _mm256_unpacklo_epi64(b1, b5);
  m[3] = _mm256_unpackhi_epi64(b1, b5);
  m[4] = _mm256_unpacklo_epi64(b2, b6);
  m[5] = _mm256_unpackhi_epi64(b2, b6);
  m[6] = _mm256_unpacklo_epi64(b3, b7);
  m[7] = _mm256_unpackhi_epi64(b3, b7);
}

// Both blocks' rows, loaded, centred on 0 and transformed; m[k] then holds output row k.
QUILLFEN_TARGET inline void TransformPair(const std::uint8_t* const* rows, int col, bool pair,
                                          __m256i* m) {
  const __m256i centre = _mm256_set1_epi16(128);
  for (int r = 0; r < 8; ++r) {
    const __m128i bytes = pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + col))
                               : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[r] + col));
    m[r] = _mm256_sub_epi16(_mm256_cvtepu8_epi16(bytes), centre);
  }
  // m[r] holds row r; transposed, m[c] holds column c of every row, which the row pass needs.
  Transpose16(m);
  DctPass16<true>(m);
  // Now m[k] holds coefficient k of every row; transposed back, row r again.
  Transpose16(m);
  DctPass16<false>(m);
}

// For zigzag chunk j (positions 8j..8j+7) and natural row r: the byte shuffle that moves
// the row's coefficients of that chunk to their places (0x80 clears the others), and which
// rows have any coefficient in the chunk.
struct TZigzagShuffles {
  std::uint8_t Mask[8][8][16];
  std::uint8_t Rows[8];
};

constexpr TZigzagShuffles kZigzag = [] {
  TZigzagShuffles z{};
  for (int j = 0; j < 8; ++j)
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 16; ++b) z.Mask[j][r][b] = 0x80;
  for (int k = 0; k < 64; ++k) {
    const int j = k / 8, i = k % 8;
    const int row = kNaturalOrder[k] / 8, col = kNaturalOrder[k] % 8;
    z.Mask[j][row][2 * i] = static_cast<std::uint8_t>(2 * col);
    z.Mask[j][row][2 * i + 1] = static_cast<std::uint8_t>(2 * col + 1);
    z.Rows[j] = static_cast<std::uint8_t>(z.Rows[j] | 1 << row);
  }
  return z;
}();

// Both blocks' natural-order rows m[0..7] to zigzag order: the left block to out[0..63], the
// right one to out[64..127] (only the left one unless `pair`). The byte shuffles work within
// 128-bit halves, so each serves both blocks.
QUILLFEN_TARGET inline void StoreZigzag(const __m256i* m, bool pair, std::int16_t* out) {
  for (int j = 0; j < 8; ++j) {
    __m256i chunk = _mm256_setzero_si256();
    for (int r = 0; r < 8; ++r) {
      if (!(kZigzag.Rows[j] >> r & 1)) continue;
      const __m256i mask = _mm256_broadcastsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(kZigzag.Mask[j][r])));
      chunk = _mm256_or_si256(chunk, _mm256_shuffle_epi8(m[r], mask));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * j), _mm256_castsi256_si128(chunk));
    if (pair)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 64 + 8 * j),
                       _mm256_extracti128_si256(chunk, 1));
  }
}

}  // namespace

QUILLFEN_TARGET void ForwardDctAvx2(const std::uint8_t* const* rows, int col, std::int16_t* out) {
  __m256i m[8];
  TransformPair(rows, col, false, m);
  StoreZigzag(m, false, out);
}

QUILLFEN_TARGET void ForwardDctPairAvx2(const std::uint8_t* const* rows, int col,
                                        std::int16_t* out) {
  __m256i m[8];
  TransformPair(rows, col, true, m);
  StoreZigzag(m, true, out);
}

#undef QUILLFEN_TARGET

#else

bool HaveDctAvx2() { return false; }
void ForwardDctAvx2(const std::uint8_t* const* rows, int col, std::int16_t* out) {
  ForwardDctPlain(rows, col, out);
}
void ForwardDctPairAvx2(const std::uint8_t* const* rows, int col, std::int16_t* out) {
  ForwardDctPlain(rows, col, out);
  ForwardDctPlain(rows, col + 8, out + 64);
}

#endif

void ForwardDctRow(const std::uint8_t* const* rows, int blocks, std::int16_t* out) {
  int b = 0;
  if (HaveDctAvx2()) {
    for (; b + 2 <= blocks; b += 2) ForwardDctPairAvx2(rows, 8 * b, out + 64 * b);
    if (b < blocks) ForwardDctAvx2(rows, 8 * b, out + 64 * b);
    return;
  }
  for (; b < blocks; ++b) ForwardDctPlain(rows, 8 * b, out + 64 * b);
}

}  // namespace quillfen::jpeg
