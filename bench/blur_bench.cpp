// Times the Gaussian blur's fast path against the plain reference on a preview-sized picture
// for the radii the frame offers, and checks that both give the same pixels.
// Usage: blur_bench [width height]   (default 800 x 600)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "effects/blur.h"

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
  const int width = argc > 2 ? std::atoi(argv[1]) : 800;
  const int height = argc > 2 ? std::atoi(argv[2]) : 600;
  TBitmap32 picture(width, height);
  for (std::size_t i = 0; i < picture.PixelCount(); ++i)
    picture.Bits()[i] = static_cast<TColor32>(i * 2654435761u);
  GaussianKernels();  // the table is built once, outside the timings
  std::printf("%d x %d   radius  reference ms  fast ms  speed-up\n", width, height);
  for (int radius : {1, 3, 5, 10}) {
    TBitmap32 plain = picture;
    TBitmap32 fast = picture;
    const double plainMs = Milliseconds([&] { GaussianBlurReference(plain, radius); });
    const double fastMs = Milliseconds([&] { GaussianBlur(fast, radius); });
    std::printf("%20d  %12.1f  %7.1f  %7.2fx%s\n", radius, plainMs, fastMs, plainMs / fastMs,
                plain.SamePixels(fast) ? "" : "   PIXELS DIFFER");
    if (!plain.SamePixels(fast)) return 1;
  }
  // The frame's background: the whole blur against the band only (margins of 1/30 of each
  // side, about 13 % of the picture), both through the fast line loops.
  for (int radius : {5, 20}) {
    const TRect inner{width / 30, height / 30, width - width / 30, height - height / 30};
    TBitmap32 whole = picture;
    TBitmap32 band = picture;
    const double wholeMs = Milliseconds([&] { GaussianBlur(whole, radius); });
    const double bandMs = Milliseconds([&] { GaussianBlurOutside(band, radius, inner); });
    std::printf("band only, radius %2d: whole %7.1f ms  band %7.1f ms  %5.2fx\n", radius, wholeMs,
                bandMs, wholeMs / bandMs);
  }
  // The band into a layer of its own, as the frame draws it: the plain lanes (one channel
  // sum at a time, the reference's arithmetic) against the fused ones, on one thread.
  for (int radius : {3, 5, 10}) {
    const TRect inner{width / 30, height / 30, width - width / 30, height - height / 30};
    TBitmap32 plain(width, height), fused(width, height);
    const double plainMs = Milliseconds(
        [&] { GaussianBlurBand(picture, plain, radius, inner, 1, TBlurLoops::Plain); });
    const double fusedMs =
        Milliseconds([&] { GaussianBlurBand(picture, fused, radius, inner, 1, TBlurLoops::Fast); });
    std::printf("band into a layer, radius %2d: plain lanes %7.1f ms  fused %7.1f ms  %5.2fx%s\n",
                radius, plainMs, fusedMs, plainMs / fusedMs,
                plain.SamePixels(fused) ? "" : "   PIXELS DIFFER");
    if (!plain.SamePixels(fused)) return 1;
  }
  TBitmap32 shadow = picture;
  std::printf("box blur r3 x3: %.1f ms\n", Milliseconds([&] { BoxBlur(shadow, 3, 3); }));
  return 0;
}
