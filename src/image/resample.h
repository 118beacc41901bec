// The Lanczos stretch transfer: draws a whole image into a rectangle of another one.
#pragma once

#include <vector>

#include "image/bitmap32.h"

namespace quillfen {

/// One source pixel's share of a destination pixel along one axis, in 1/256.
struct TTap {
  int Index;
  int Weight;
};

/// The taps of every destination position along one axis (destination size `dst`, source
/// size `src`): Lanczos window of radius 3, stretched by src/dst when reducing; weights
/// rounded to 1/256, zero weights dropped, the rounding remainder on the middle tap so that
/// each position's weights sum to 256; source positions clamped to the edges.
std::vector<std::vector<TTap>> LanczosTaps(int dst, int src);

/// Which loops do the work. All give exactly the same pixels.
/// - Plain: the reference loops, 64-bit sums.
/// - Fast: the best this processor has (AVX2, else SSE2).
/// - Sse2, Avx2: that instruction set (Avx2 falls back to SSE2 on a processor without it);
///   for tests and benchmarks. Avx2 reads each output pixel's source pixels as one run,
///   four at a time, and takes its pairwise loop where the source row is narrower than a
///   run.
/// The fast kinds fall back to the plain loops for weights whose sums could leave 32 bits,
/// and in a build without SIMD kernels (QUILLFEN_SIMD=OFF) every kind is the plain one.
enum class TResampleKernel { Plain, Fast, Sse2, Avx2 };

/// Draws all of `source` into the rectangle (left, top, width, height) of `dest`, resampled
/// with the Lanczos filter; the pixels replace what was there (no blending), alpha included.
/// At equal size the pixels are copied unchanged. The rectangle must lie inside `dest`;
/// throws Error otherwise or when either image is empty. The rows are split over `threads`
/// threads (0: PictureThreads()); the pixels are the same with any number.
void StretchTransfer(TBitmap32& dest, int left, int top, int width, int height,
                     const TBitmap32& source, TResampleKernel kernel = TResampleKernel::Fast,
                     int threads = 0);

}  // namespace quillfen
