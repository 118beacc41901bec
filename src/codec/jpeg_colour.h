// Colour conversion of 32-bit pixels to JPEG's YCbCr exactly as libjpeg does it: its
// fixed-point factors with 16 fraction bits, Y rounded to nearest, Cb and Cr offset by 128
// and rounded with one less. A plain loop, and SSE2 and AVX2 paths that must agree with it.
#pragma once

#include <cstdint>

#include "image/bitmap32.h"

namespace quillfen::jpeg {

/// Whether this processor runs the AVX2 path of ConvertToYcc.
bool HaveColourAvx2();

/// The first `width` pixels of `row` to Y, Cb and Cr (alpha ignored), one at a time.
void ConvertToYccPlain(const TColor32* row, int width, std::uint8_t* y, std::uint8_t* cb,
                       std::uint8_t* cr);
/// The same, eight pixels at a time where SSE2 runs.
void ConvertToYccSse2(const TColor32* row, int width, std::uint8_t* y, std::uint8_t* cb,
                      std::uint8_t* cr);
/// The same on the fastest path this processor runs (sixteen pixels at a time with AVX2).
void ConvertToYcc(const TColor32* row, int width, std::uint8_t* y, std::uint8_t* cb,
                  std::uint8_t* cr);

}  // namespace quillfen::jpeg
