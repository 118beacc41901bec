// Times the sharpen filter's row-by-row paths (the table row, the AVX2 row, the AVX2 row on
// two threads) against the plain reference on a picture of the render's output size, and
// checks that all give the same pixels.
// Usage: sharpen_bench [width height]   (default 1600 x 1067)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "effects/sharpen.h"

namespace {

template <class F>
double Milliseconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillfen;
  const int width = argc > 2 ? std::atoi(argv[1]) : 1600;
  const int height = argc > 2 ? std::atoi(argv[2]) : 1067;
  TBitmap32 picture(width, height);
  for (std::size_t i = 0; i < picture.PixelCount(); ++i)
    picture.Bits()[i] = static_cast<TColor32>(i * 2654435761u) | 0xFF000000u;
  std::printf(
      "%d x %d   sharpen  reference ms  table ms  fast ms  2 threads ms  ref/fast  "
      "table/fast  fast/2 threads\n",
      width, height);
  for (int sharpen : {50, 100, 300}) {
    const float amount = static_cast<float>(sharpen / 100.0);
    TBitmap32 plain = picture, table = picture, fast = picture, two = picture;
    const double plainMs = Milliseconds([&] { SharpenImageReference(plain, plain, amount); });
    const double tableMs =
        Milliseconds([&] { SharpenImage(table, table, amount, 1, TSharpenKernel::Table); });
    const double fastMs = Milliseconds([&] { SharpenImage(fast, fast, amount, 1); });
    const double twoMs = Milliseconds([&] { SharpenImage(two, two, amount, 2); });
    const bool same = plain.SamePixels(table) && plain.SamePixels(fast) && plain.SamePixels(two);
    std::printf("%19d  %12.1f  %8.1f  %7.1f  %12.1f  %7.2fx  %9.2fx  %13.2fx%s\n", sharpen, plainMs,
                tableMs, fastMs, twoMs, plainMs / fastMs, tableMs / fastMs, fastMs / twoMs,
                same ? "" : "   PIXELS DIFFER");
    if (!same) return 1;
  }
  return 0;
}
