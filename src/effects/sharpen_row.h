// The inner loop of the sharpen filter, plain and AVX2. Internal to the effects library.
#pragma once

#include <cstdint>

#include "image/bitmap32.h"

namespace quillfen::sharpen {

/// The shift trunc(d * amount) (limited to +-256) as integer arithmetic for 0 <= amount <
/// 256: amount = Multiplier / 2^Shift exactly, so the shift of a difference d is
/// sign(d) * min((|d| * Multiplier) >> Shift, 256), and |d| * Multiplier stays below 2^32.
struct TAmountRatio {
  std::uint32_t Multiplier = 0;
  int Shift = 0;
};
/// The ratio of `amount`, or false when the amount lies outside 0 <= amount < 256.
bool AmountRatio(float amount, TAmountRatio& ratio);

/// True when this processor runs the AVX2 row.
bool HaveAvx2Row();

/// Pixels 1 .. width - 2 of one inner row, as the plain row computes them: the 1-2-1 sums of
/// the column sums `even` (blue, red) and `odd` (green, alpha) give the blur times 16, each
/// of blue, green and red moves by the shift of its difference to the blur, alpha is kept.
/// Pixels 0 and width - 1 are not written. Needs HaveAvx2Row().
void SharpenRowAvx2(const TColor32* src, const TColor32* even, const TColor32* odd, int width,
                    const TAmountRatio& ratio, TColor32* out);

}  // namespace quillfen::sharpen
