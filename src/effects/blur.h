// The box blur (the soft drop shadows of the captions) and the Gaussian blur (the frame's
// blurred background). Both work in place and treat blue, green, red and alpha alike and
// independently: colours are not premultiplied by alpha.
#pragma once

#include <cstdint>
#include <span>

#include "effects/gaussian_kernel.h"
#include "image/bitmap32.h"
#include "image/draw.h"

namespace quillfen {

/// The 16.16 fixed-point weight of one sample of a box of 2 * radius + 1 samples: 1/N rounded
/// to single precision, times 65536, rounded to the nearest integer (ties to even).
std::uint32_t BoxBlurWeight(std::int64_t radius);

/// Blurs `image` with a box of 2 * radius + 1 pixels, `passes` times along every row (top to
/// bottom), then `passes` times along every column (left to right). Samples beyond an edge
/// repeat the edge pixel. The fixed-point weight loses a little: radius 3 over 3 passes turns
/// a uniform 255 into 249. Radius 0 or less, or passes 0 or less, leave the image unchanged.
/// The cost per pixel does not depend on the radius. Throws std::bad_alloc only, before any
/// pixel changes. Any thread, one image per call.
void BoxBlur(TBitmap32& image, int radius, int passes);

/// Convolves one line of pixels with `kernel` in place; every output reads only the pixels as
/// they were before the call, and samples beyond an end repeat the end pixel. Each channel is
/// summed in single precision and truncated toward zero, never rounded.
void BlurLine(std::span<TColor32> line, const TGaussianKernel& kernel);

/// Blurs `image` with the Gaussian of standard deviation `radius` pixels from
/// GaussianKernels(): every row, then every column. Radius 0 leaves the image unchanged.
/// Throws std::bad_alloc only, before any pixel changes. Any thread, one image per call.
/// Runs a faster arrangement of the loops that gives exactly GaussianBlurReference's pixels.
void GaussianBlur(TBitmap32& image, std::uint8_t radius);

/// GaussianBlur's pixels everywhere outside `inner` (clipped to the image), computing only
/// what those pixels need: the rows and columns the kernel can carry into the band around
/// `inner`. Pixels inside `inner` are left partly blurred; the caller overwrites them. An
/// empty `inner` blurs the whole image. The frame's blurred background uses it. The lines
/// are split over `threads` threads (0: PictureThreads()), with the same pixels for any number.
void GaussianBlurOutside(TBitmap32& image, std::uint8_t radius, const TRect& inner,
                         int threads = 0);

/// GaussianBlur done plainly, line by line through BlurLine's convolution: the reference the
/// faster path is tested and measured against.
void GaussianBlurReference(TBitmap32& image, std::uint8_t radius);

}  // namespace quillfen
