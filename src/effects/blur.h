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
/// Gives exactly GaussianBlurReference's pixels (it is GaussianBlurBand over the whole
/// picture, on PictureThreads() threads).
void GaussianBlur(TBitmap32& image, std::uint8_t radius);

/// The inner loops of the faster blur: Fast sums eight channels at a time with fused
/// multiply-adds where the processor has them and they give the plain sums exactly (the
/// kernels of GaussianKernels() all do); Plain always sums one channel at a time as
/// BlurLine does (for tests and benchmarks). Both give the same pixels.
enum class TBlurLoops { Fast, Plain };

/// GaussianBlur's pixels of `source` written into `dest` everywhere outside `inner`
/// (clipped to the picture), computing only what those pixels need: the rows and columns the
/// kernel can carry into the band around `inner`. Pixels of `dest` inside `inner` are left as
/// they are. An empty `inner` blurs the whole picture. `dest` may be `source`; a `dest` of
/// another size first gets source's size (every pixel $00000000). Keeps the row-blurred
/// band (with the kernel's reach) aside, so it needs about that much memory besides. The rows
/// are split over `threads` threads (0: PictureThreads()), with the same pixels for any
/// number. Throws std::bad_alloc only. Any thread, one destination per call.
void GaussianBlurBand(const TBitmap32& source, TBitmap32& dest, std::uint8_t radius,
                      const TRect& inner, int threads = 0, TBlurLoops loops = TBlurLoops::Fast);

/// GaussianBlurBand of `image` into itself: the whole blur's pixels outside `inner`, the
/// pixels inside left as they were.
void GaussianBlurOutside(TBitmap32& image, std::uint8_t radius, const TRect& inner,
                         int threads = 0);

/// GaussianBlur done plainly, line by line through BlurLine's convolution: the reference the
/// faster path is tested and measured against.
void GaussianBlurReference(TBitmap32& image, std::uint8_t radius);

}  // namespace quillfen
