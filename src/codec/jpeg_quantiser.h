// Quantisation of forward-DCT blocks exactly as libjpeg-turbo does it for one quantisation
// table: a division by the table value times 8 (the DCT's scale), rounded to nearest,
// through a 16-bit reciprocal, a correction and a shift.
//
// Blocks come in zigzag order (see jpeg_forward.h). QuantiseZigzag keeps that order and is
// what the size counter runs on every quality; Quantise writes natural order, as libjpeg's
// coefficient arrays hold it. Both have a plain loop; QuantiseZigzag also a SIMD path that
// must agree with it exactly.
#pragma once

#include <cstdint>

namespace quillfen::jpeg {

/// Natural (row-major) index of each zigzag position.
extern const std::uint8_t kNaturalOrder[64];

class TQuantiser {
 public:
  /// `quantval` in natural order, as libjpeg's JQUANT_TBL holds it.
  explicit TQuantiser(const std::uint16_t (&quantval)[64]);
  /// Quantises `count` consecutive zigzag blocks of `in` into `out` in natural order.
  void Quantise(const std::int16_t* in, std::int16_t* out, int count) const;
  /// Quantises one zigzag block into `out`, zigzag order kept (SIMD where available).
  /// Returns the block's non-zero positions: bit k set when out[k] is not 0.
  std::uint64_t QuantiseZigzag(const std::int16_t* in, std::int16_t* out) const;
  /// The plain loop behind QuantiseZigzag.
  std::uint64_t QuantiseZigzagPlain(const std::int16_t* in, std::int16_t* out) const;

 private:
  std::int16_t One(std::int16_t value, int k) const;
  // All indexed by zigzag position. Scale is 2^(32 - shift): the shift split into two 16-bit
  // high-half multiplications, which the SIMD path uses.
  alignas(16) std::uint16_t FReciprocal[64];
  alignas(16) std::uint16_t FCorrection[64];
  alignas(16) std::uint16_t FScale[64];
  std::uint8_t FShift[64];
};

}  // namespace quillfen::jpeg
