// libjpeg's accurate integer forward DCT (Loeffler, Ligtenberg and Moschytz) of one 8x8
// block of samples: the plain loop, and an AVX2 path chosen at run time that gives the same
// numbers. Results are scaled by 8, as libjpeg leaves them, and stored in zigzag order.
#pragma once

#include <cstdint>

namespace quillfen::jpeg {

/// Transforms the block whose top-left sample is rows[0][col] (rows[0..7]).
void ForwardDctPlain(const std::uint8_t* const* rows, int col, std::int16_t* out);
/// Whether this processor runs ForwardDctAvx2.
bool HaveDctAvx2();
/// Same as ForwardDctPlain; only where HaveDctAvx2().
void ForwardDctAvx2(const std::uint8_t* const* rows, int col, std::int16_t* out);
/// ForwardDctPlain or, where the processor has it, ForwardDctAvx2.
void ForwardDct(const std::uint8_t* const* rows, int col, std::int16_t* out);

}  // namespace quillfen::jpeg
