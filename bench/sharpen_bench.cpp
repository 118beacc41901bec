// Times the sharpen filter's row-by-row path against the plain reference on a picture of the
// render's output size, and checks that both give the same pixels.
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
  std::printf("%d x %d   sharpen  reference ms  fast ms  speed-up\n", width, height);
  for (int sharpen : {50, 100, 300}) {
    const float amount = static_cast<float>(sharpen / 100.0);
    TBitmap32 plain = picture;
    TBitmap32 fast = picture;
    const double plainMs = Milliseconds([&] { SharpenImageReference(plain, plain, amount); });
    const double fastMs = Milliseconds([&] { SharpenImage(fast, fast, amount); });
    std::printf("%19d  %12.1f  %7.1f  %7.2fx%s\n", sharpen, plainMs, fastMs, plainMs / fastMs,
                plain.SamePixels(fast) ? "" : "   PIXELS DIFFER");
    if (!plain.SamePixels(fast)) return 1;
  }
  return 0;
}
