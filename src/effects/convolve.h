// Copying a 32-bit image and the 3 x 3 integer convolution the sharpen filter blurs with.
#pragma once

#include <array>

#include "image/bitmap32.h"

namespace quillfen {

/// Gives `dest` the size of `source` (reallocating only when width or height differ) and
/// copies every pixel, alpha included. With `copyProperties` it also copies the drawing
/// properties (draw mode, master alpha, combine mode). `dest` may be `source`. Throws
/// std::bad_alloc only.
void CopyBitmap32(TBitmap32& dest, const TBitmap32& source, bool copyProperties);

/// The nine weights of a 3 x 3 kernel in row order: upper row left to right, middle row,
/// lower row.
using TKernel3x3 = std::array<int, 9>;

/// Convolves the red, green and blue of every inner pixel of `image` in place with `weights`,
/// reading from a private copy so no result feeds a later pixel. Each sum is divided by
/// `divisor` truncating toward zero (skipped when it is 1) and limited to 0..255. Alpha, and
/// the first and last row and column, keep their values. Throws Error when `divisor` is 0.
void Convolve3x3(const TKernel3x3& weights, int divisor, TBitmap32& image);

}  // namespace quillfen
