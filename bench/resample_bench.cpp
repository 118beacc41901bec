// The Lanczos stretch, plain loops against the fast ones, on photo-sized pictures: the
// render's common case (a camera picture reduced to fit 1600 x 1600) and an enlargement.
// Both run in this one process, side by side. Usage: resample_bench [REPEATS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "image/resample.h"

using namespace quillfen;
using Clock = std::chrono::steady_clock;

namespace {

double TimeStretch(const TBitmap32& src, int w, int h, TResampleKernel kernel, int repeats) {
  TBitmap32 dest(w, h);
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    const auto start = Clock::now();
    StretchTransfer(dest, 0, 0, w, h, src, kernel);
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
  std::printf("%-26s %10s %10s %8s\n", "case (best of runs)", "plain s", "fast s", "ratio");
  for (const Case& c : cases) {
    TBitmap32 src(c.sw, c.sh);
    for (std::size_t i = 0; i < src.PixelCount(); ++i) src.Bits()[i] = rng();
    const double plain = TimeStretch(src, c.dw, c.dh, TResampleKernel::Plain, repeats);
    const double fast = TimeStretch(src, c.dw, c.dh, TResampleKernel::Fast, repeats);
    std::printf("%-26s %10.3f %10.3f %7.2fx\n", c.name, plain, fast, plain / fast);
  }
  return 0;
}
