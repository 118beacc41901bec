/*
 * Holds the plain per-lane weighted sum and the test that decides when the fused eight-lane loop
 * may stand in for it.
 */
#include "effects/blur_lanes.h"

#include <cmath>

#include "effects/pixel_math.h"

namespace quillfen::blur {

void BlurLanesPlain(const TLaneTaps& taps, std::size_t lanes, std::uint8_t* out, std::size_t from) {
  for (std::size_t i = from; i < lanes; ++i) {
    float sum = 0;
    for (int k = 0; k < taps.Count; ++k)
      sum = static_cast<float>(sum + static_cast<double>(taps.Weights[k]) * taps.Lines[k][i]);
    out[i] = ClampByte(static_cast<int>(std::trunc(sum)));
  }
}

bool FusedLanesExact(const float* weights, int count) {
  const float smallest = std::ldexp(1.0f, -22);
  double total = 0;
  for (int k = 0; k < count; ++k) {
    // The test is written as "not at least" so that a NaN weight also fails.
    if (!(weights[k] >= smallest)) return false;
    total += weights[k];
  }
  // Well below 256 / 255: no sum, exact or as rounded on the way, reaches 256.
  return total * 255 < 255.5;
}

}  // namespace quillfen::blur
