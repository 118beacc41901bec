// Quantisation of forward-DCT blocks exactly as libjpeg-turbo does it for one quantisation
// table: a division by the table value times 8 (the DCT's scale), rounded to nearest,
// through a 16-bit reciprocal, a correction and a shift.
//
// Blocks come in zigzag order (see jpeg_forward.h) and keep it; the size counter runs this
// on every block at every quality. A plain loop, and SSE2 and AVX2 paths (chosen at run
// time) that must agree with it exactly.
#pragma once

#include <cstdint>

namespace quillfen::jpeg {

/// Whether this processor runs TQuantiser::QuantiseZigzagAvx2.
bool HaveQuantiseAvx2();

/// Natural (row-major) index of each zigzag position.
inline constexpr std::uint8_t kNaturalOrder[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

class TQuantiser {
 public:
  /// `quantval` in natural order, as libjpeg's JQUANT_TBL holds it.
  explicit TQuantiser(const std::uint16_t (&quantval)[64]);
  /// Quantises one zigzag block into `out`, zigzag order kept, on the
  /// fastest path this processor runs. Returns the block's non-zero positions: bit k set
  /// when out[k] is not 0.
  std::uint64_t QuantiseZigzag(const std::int16_t* in, std::int16_t* out) const {
    return FAvx2 ? QuantiseZigzagAvx2(in, out) : QuantiseZigzagSse2(in, out);
  }
  /// The plain loop behind QuantiseZigzag.
  std::uint64_t QuantiseZigzagPlain(const std::int16_t* in, std::int16_t* out) const;
  /// Eight values at a time (the plain loop where SSE2 is missing).
  std::uint64_t QuantiseZigzagSse2(const std::int16_t* in, std::int16_t* out) const;
  /// Sixteen values at a time; only where HaveQuantiseAvx2().
  std::uint64_t QuantiseZigzagAvx2(const std::int16_t* in, std::int16_t* out) const;

 private:
  std::int16_t One(std::int16_t value, int k) const;
  bool FAvx2;
  // All indexed by zigzag position. Scale is 2^(32 - shift): the shift split into two 16-bit
  // high-half multiplications, which the SIMD path uses.
  alignas(32) std::uint16_t FReciprocal[64];
  alignas(32) std::uint16_t FCorrection[64];
  alignas(32) std::uint16_t FScale[64];
  std::uint8_t FShift[64];
};

}  // namespace quillfen::jpeg
