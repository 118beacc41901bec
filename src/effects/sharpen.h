// The recipe's sharpen step: an unsharp mask over a 3 x 3 binomial blur.
#pragma once

#include "image/bitmap32.h"

namespace quillfen {

/// Sharpens `source` into `dest` (which may be the same image): each of red, green and blue
/// moves away from its 3 x 3 binomial blur by `amount` times the difference, the product
/// taken exactly and truncated toward zero, the result limited to 0..255. Alpha is copied;
/// the outermost rows and columns, and images under 3 pixels on a side, come out unchanged.
/// The render passes Sharpen / 100 as the amount, rounded to single precision, and the
/// results depend on that rounding. `dest` gets the size of `source` and keeps its own drawing
/// properties. Throws Error for an amount that is not finite, std::bad_alloc for the two
/// temporary images; `dest` is unchanged when it throws. Any thread, one image per call.
/// Runs row by row over 1-2-1 sums with a table of the shifts for every difference: exactly
/// SharpenImageReference's pixels. The rows are split over `threads` threads (0:
/// PictureThreads()), with the same pixels for any number.
/// The row loop: Fast computes the shifts with AVX2 where the processor has it and the amount
/// lies in 0 <= amount < 256, and looks them up in a table otherwise; Table always looks them
/// up (for tests and benchmarks). Both give the same pixels.
enum class TSharpenKernel { Fast, Table };
void SharpenImage(TBitmap32& dest, const TBitmap32& source, float amount, int threads = 0,
                  TSharpenKernel kernel = TSharpenKernel::Fast);

/// SharpenImage done plainly: the 3 x 3 convolution into a blurred copy, then the mask
/// pixel by pixel. The reference the faster path is tested and measured against.
void SharpenImageReference(TBitmap32& dest, const TBitmap32& source, float amount);

}  // namespace quillfen
