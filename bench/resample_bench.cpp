// The Lanczos stretch, plain loops against the fast ones, on photo-sized pictures: the
// render's common case (a camera picture reduced to fit 1600 x 1600) and an enlargement.
// Both run in this one process, side by side, and the fast loops once more with the rows
// split over two threads. Usage: resample_bench [REPEATS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "image/resample.h"

using namespace quillfen;
using Clock = std::chrono::steady_clock;

namespace {

double TimeStretch(const TBitmap32& src, int w, int h, TResampleKernel kernel, int repeats,
                   int threads = 1) {
  TBitmap32 dest(w, h);
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    const auto start = Clock::now();
    StretchTransfer(dest, 0, 0, w, h, src, kernel, threads);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
  std::mt19937 rng(1);
  struct Case {
    const char* name;
    int sw, sh, dw, dh;
  } cases[] = {{"22 MP -> 1600 x 1067", 5760, 3840, 1600, 1067},
               {"12 MP -> 1600 x 1200", 4048, 3036, 1600, 1200},
               {"800 x 600 -> 1600 x 1200", 800, 600, 1600, 1200}};
  std::printf("%-26s %9s %9s %9s %11s %11s %13s %13s\n", "case (best of runs)", "plain s", "sse2 s",
              "avx2 s", "plain/sse2", "plain/avx2", "fast 2 thr s", "1 / 2 threads");
  for (const Case& c : cases) {
    TBitmap32 src(c.sw, c.sh);
    for (std::size_t i = 0; i < src.PixelCount(); ++i) src.Bits()[i] = rng();
    const double plain = TimeStretch(src, c.dw, c.dh, TResampleKernel::Plain, repeats);
    const double sse2 = TimeStretch(src, c.dw, c.dh, TResampleKernel::Sse2, repeats);
    const double avx2 = TimeStretch(src, c.dw, c.dh, TResampleKernel::Avx2, repeats);
    const double two = TimeStretch(src, c.dw, c.dh, TResampleKernel::Fast, repeats, 2);
    std::printf("%-26s %9.3f %9.3f %9.3f %10.2fx %10.2fx %13.3f %12.2fx\n", c.name, plain, sse2,
                avx2, plain / sse2, plain / avx2, two, avx2 / two);
  }
  return 0;
}
