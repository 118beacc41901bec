// libjpeg's accurate integer forward DCT (Loeffler, Ligtenberg and Moschytz) of 8x8 blocks
// of samples: the plain loop, and an AVX2 path chosen at run time that gives the same
// numbers, two blocks at a time in 16-bit lanes. Results are scaled by 8, as libjpeg leaves
// them, and stored in zigzag order.
#pragma once

#include <cstdint>

namespace quillfen::jpeg {

/// Transforms the block whose top-left sample is rows[0][col] (rows[0..7]).
void ForwardDctPlain(const std::uint8_t* const* rows, int col, std::int16_t* out);
/// Whether this processor runs ForwardDctAvx2.
bool HaveDctAvx2();
/// Same as ForwardDctPlain; only where HaveDctAvx2().
void ForwardDctAvx2(const std::uint8_t* const* rows, int col, std::int16_t* out);
/// The blocks at `col` and `col` + 8 into out[0..63] and out[64..127], as ForwardDctPlain
/// does them; only where HaveDctAvx2().
void ForwardDctPairAvx2(const std::uint8_t* const* rows, int col, std::int16_t* out);
/// The `blocks` blocks side by side from column 0 on, each 64 values of `out`, on the
/// fastest path this processor runs.
void ForwardDctRow(const std::uint8_t* const* rows, int blocks, std::int16_t* out);

}  // namespace quillfen::jpeg
