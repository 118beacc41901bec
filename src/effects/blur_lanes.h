// The inner loop of the Gaussian blur, shared by its row and column passes: every byte lane
// of the output is the weighted sum of the same lane of several input lines, one line per
// tap. Along a row the lines are the one padded row shifted by a pixel per tap; down the
// columns they are the rows above and below. The four channels of a pixel are four
// independent lanes, since they are blurred alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillfen::blur {

/// The taps of one output line: Lines[k] is the input line tap k reads and Weights[k] its
/// weight, for k = 0..Count-1 in the order the sums take them.
struct TLaneTaps {
  const std::uint8_t* const* Lines = nullptr;
  const float* Weights = nullptr;
  int Count = 0;
};

/// out[i] for i in from..lanes-1: the sum over the taps in order of Weights[k] * Lines[k][i],
/// each step sum = float(sum + double(weight) * sample), the total truncated toward zero and
/// limited to 0..255. The plain loop; the reference of the others.
void BlurLanesPlain(const TLaneTaps& taps, std::size_t lanes, std::uint8_t* out,
                    std::size_t from = 0);

/// Whether BlurLanesFused gives BlurLanesPlain's bytes for these weights: every weight at
/// least 2^-22 and all of them together below 255.5 / 255. Then no sum reaches 256, and
/// every sum is a multiple of 2^-45 (the last bit of the smallest weight), so each step's
/// exact sum fits the 53 bits of a double: the double step of the plain loop rounds only
/// once, to single precision, exactly as a fused multiply-add in single precision does.
bool FusedLanesExact(const float* weights, int count);

/// Whether this processor has AVX2 with fused multiply-add.
bool HaveFusedLanes();

/// BlurLanesPlain with eight lanes at a time in single precision, each step one fused
/// multiply-add. Only where HaveFusedLanes() and FusedLanesExact() hold.
void BlurLanesFused(const TLaneTaps& taps, std::size_t lanes, std::uint8_t* out);

/// BlurLanesFused where it is exact and the processor has it, BlurLanesPlain otherwise.
/// `fused` is the answer of HaveFusedLanes() && FusedLanesExact() for these weights.
inline void BlurLanes(const TLaneTaps& taps, std::size_t lanes, std::uint8_t* out, bool fused) {
  if (fused)
    BlurLanesFused(taps, lanes, out);
  else
    BlurLanesPlain(taps, lanes, out);
}

}  // namespace quillfen::blur
