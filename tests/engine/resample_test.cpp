#include "image/resample.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "base/error.h"
#include "image/row_bands.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// The stretch transfer written out as plainly as it is defined: for every destination pixel,
// weights for its column and its row from the Lanczos window (radius 3, widened by the
// reduction factor), rounded to 1/256 with the remainder on the middle non-zero tap, then the
// two-dimensional sum of row weight * column weight * channel, divided by 65536 rounding to
// nearest (halves up) and clamped.
double L(double x) {
  auto sinc = [](double v) { return v == 0 ? 1.0 : std::sin(M_PI * v) / (M_PI * v); };
  return std::fabs(x) < 3 ? sinc(x) * sinc(x / 3) : 0;
}

std::vector<std::pair<int, int>> Weights(int d, int dstSize, int srcSize) {
  const double centre = (d + 0.5) * srcSize / dstSize - 0.5;
  std::vector<std::pair<int, int>> taps;
  int sum = 0;
  if (dstSize >= srcSize) {
    for (int k = static_cast<int>(std::floor(centre - 3)); k <= std::ceil(centre + 3); ++k) {
      const int w = static_cast<int>(std::lround(L(centre - k) * 256));
      if (w != 0) taps.push_back({std::clamp(k, 0, srcSize - 1), w}), sum += w;
    }
  } else {
    const double f = static_cast<double>(dstSize) / srcSize;
    for (int k = static_cast<int>(std::floor(centre - 3 / f)); k <= std::ceil(centre + 3 / f);
         ++k) {
      const int w = static_cast<int>(std::lround(f * L((centre - k) * f) * 256));
      if (w != 0) taps.push_back({std::clamp(k, 0, srcSize - 1), w}), sum += w;
    }
  }
  if (taps.empty())
    return {{std::clamp(static_cast<int>(std::floor(centre)), 0, srcSize - 1), 256}};
  taps[taps.size() / 2].second += 256 - sum;
  return taps;
}

TBitmap32 ReferenceStretch(const TBitmap32& src, int w, int h) {
  TBitmap32 out(w, h);
  if (w == src.Width() && h == src.Height()) return src;
  for (int y = 0; y < h; ++y) {
    const auto rows = Weights(y, h, src.Height());
    for (int x = 0; x < w; ++x) {
      const auto cols = Weights(x, w, src.Width());
      TColor32 pixel = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        long long sum = 0;
        for (auto [ry, wy] : rows)
          for (auto [cx, wx] : cols) sum += 1LL * wy * wx * ((src.Pixel(cx, ry) >> shift) & 0xFF);
        pixel |= static_cast<TColor32>(std::clamp((sum + 32768) / 65536, 0LL, 255LL)) << shift;
      }
      out.SetPixel(x, y, pixel);
    }
  }
  return out;
}

struct StretchCase {
  int srcW, srcH, dstW, dstH;
};

class StretchMatchesReference : public testing::TestWithParam<StretchCase> {};

TEST_P(StretchMatchesReference, PixelForPixel) {
  const StretchCase& c = GetParam();
  const TBitmap32 src = test::Noise(c.srcW, c.srcH, static_cast<unsigned>(c.srcW * 31 + c.dstW));
  const TBitmap32 expected = ReferenceStretch(src, c.dstW, c.dstH);
  for (TResampleKernel kernel : {TResampleKernel::Plain, TResampleKernel::Fast,
                                 TResampleKernel::Sse2, TResampleKernel::Avx2}) {
    TBitmap32 dest(c.dstW, c.dstH);
    StretchTransfer(dest, 0, 0, c.dstW, c.dstH, src, kernel);
    ASSERT_TRUE(dest.SamePixels(expected)) << "kernel " << static_cast<int>(kernel);
  }
}

INSTANTIATE_TEST_SUITE_P(OddSizes, StretchMatchesReference,
                         testing::Values(StretchCase{37, 23, 11, 7},   // reduce both
                                         StretchCase{13, 9, 41, 29},   // enlarge both
                                         StretchCase{31, 17, 53, 5},   // enlarge x, reduce y
                                         StretchCase{101, 3, 7, 3},    // one axis unchanged
                                         StretchCase{1, 1, 5, 3},      // single pixel
                                         StretchCase{257, 5, 1, 1}));  // to one pixel

// A halving keeps the mean level: a grey of 100.75 on average (stripes four pixels wide, one
// of 100 to three of 101, coarse enough to outlast the filter) stays 100.75 within 0.1, where
// dropping the fraction made it darker.
TEST(Stretch, HalvingKeepsTheMeanLevelOfAGrey) {
  TBitmap32 src(3200, 2400);
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      const std::uint32_t v = x / 4 % 4 == 0 ? 100 : 101;
      src.SetPixel(x, y, 0xFF000000u | v << 16 | v << 8 | v);
    }
  for (TResampleKernel kernel : {TResampleKernel::Plain, TResampleKernel::Avx2}) {
    TBitmap32 dest(1600, 1200);
    StretchTransfer(dest, 0, 0, 1600, 1200, src, kernel);
    double sum[3] = {0, 0, 0};
    for (int y = 0; y < dest.Height(); ++y)
      for (int x = 0; x < dest.Width(); ++x)
        for (int c = 0; c < 3; ++c) sum[c] += (dest.Pixel(x, y) >> (8 * c)) & 0xFF;
    for (double s : sum)
      EXPECT_NEAR(s / (1600.0 * 1200.0), 100.75, 0.1) << "kernel " << static_cast<int>(kernel);
  }
}

TEST(Stretch, FastAndPlainKernelsAgreeOnLargerPictures) {
  for (auto [sw, sh, dw, dh] :
       {std::array{1203, 301, 401, 97}, std::array{97, 61, 512, 333}, std::array{2000, 9, 7, 40},
        std::array{301, 1203, 35, 101}, std::array{77, 45, 77, 900}}) {
    const TBitmap32 src = test::Noise(sw, sh, static_cast<unsigned>(sw + dh));
    TBitmap32 plain(dw, dh);
    StretchTransfer(plain, 0, 0, dw, dh, src, TResampleKernel::Plain);
    for (TResampleKernel kernel : {TResampleKernel::Sse2, TResampleKernel::Avx2}) {
      TBitmap32 fast(dw, dh);
      StretchTransfer(fast, 0, 0, dw, dh, src, kernel);
      ASSERT_TRUE(plain.SamePixels(fast))
          << sw << "x" << sh << " -> " << dw << "x" << dh << " kernel " << static_cast<int>(kernel);
    }
  }
}

// The AVX2 pass reads each output pixel's source pixels as one run of whole groups of four:
// runs shifted left at the right edge, clamped taps on one pixel merged, and rows narrower
// than a run left to the pairwise loop. Widths around those limits, reducing and enlarging.
TEST(Stretch, RunsOfSourcePixelsMatchThePlainLoopsAtTheRowEnds) {
  for (auto [sw, dw] : {std::pair{4, 3},
                        {7, 2},
                        {8, 3},
                        {9, 4},
                        {12, 5},
                        {16, 6},
                        {23, 9},
                        {5, 16},
                        {6, 17},
                        {8, 29},
                        {640, 211},
                        {211, 640}}) {
    const TBitmap32 src = test::Noise(sw, 11, static_cast<unsigned>(sw * 7 + dw));
    TBitmap32 plain(dw, 5), fast(dw, 5);
    StretchTransfer(plain, 0, 0, dw, 5, src, TResampleKernel::Plain);
    StretchTransfer(fast, 0, 0, dw, 5, src, TResampleKernel::Avx2);
    ASSERT_TRUE(plain.SamePixels(fast)) << sw << " -> " << dw;
  }
}

// Bands of rows on several threads give the one-thread pixels, also with fewer rows than a
// band and with a rectangle that does not start at the top.
TEST(Stretch, AnyNumberOfThreadsGivesTheSamePixels) {
  const TBitmap32 src = test::Noise(900, 700, 5);
  for (auto [w, h] : {std::pair{301, 233}, {300, 40}, {1201, 1000}}) {
    TBitmap32 one(w + 3, h + 2, 0x11223344);
    StretchTransfer(one, 3, 2, w, h, src, TResampleKernel::Fast, 1);
    for (int threads : {2, 3}) {
      TBitmap32 many(w + 3, h + 2, 0x11223344);
      StretchTransfer(many, 3, 2, w, h, src, TResampleKernel::Fast, threads);
      ASSERT_TRUE(one.SamePixels(many)) << w << "x" << h << " threads " << threads;
    }
  }
}

TEST(RowBands, CoverEveryRowOnceAndPassOnAnError) {
  for (const std::array<int, 3>& c : {std::array{100, 3, 10}, {5, 4, 64}, {7, 8, 1}}) {
    const int rows = c[0], threads = c[1], minRows = c[2];  // plain names: lambdas use them
    std::vector<int> seen(static_cast<std::size_t>(rows), 0);
    std::mutex lock;
    int bands = 0;
    ForEachRowBand(rows, threads, minRows, [&](int first, int end) {
      std::lock_guard guard(lock);
      ++bands;
      EXPECT_TRUE(end - first >= std::min(minRows, rows) || end == rows);
      for (int y = first; y < end; ++y) ++seen[static_cast<std::size_t>(y)];
    });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), rows);
    EXPECT_LE(bands, threads);
  }
  EXPECT_THROW(ForEachRowBand(90, 3, 10,
                              [](int first, int) {
                                if (first > 0) throw std::runtime_error("band failed");
                              }),
               std::runtime_error);
}

TEST(Stretch, EqualSizeCopiesUnchangedIntoTheRectangle) {
  const TBitmap32 src = test::Noise(5, 4, 7);
  TBitmap32 dest(9, 8, 0x12345678);
  StretchTransfer(dest, 2, 3, 5, 4, src);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool inside = x >= 2 && x < 7 && y >= 3 && y < 7;
      EXPECT_EQ(dest.Pixel(x, y), inside ? src.Pixel(x - 2, y - 3) : 0x12345678u);
    }
}

TEST(Stretch, FlatColourStaysFlatAndWeightsSumTo256) {
  for (auto [dst, src] : {std::pair{7, 37}, {40, 13}, {1, 500}, {600, 599}})
    for (const auto& taps : LanczosTaps(dst, src)) {
      int sum = 0;
      for (const TTap& t : taps) sum += t.Weight;
      EXPECT_EQ(sum, 256);
    }
  TBitmap32 src(50, 30, Color32(10, 200, 77, 255));
  TBitmap32 dest(17, 64);
  StretchTransfer(dest, 0, 0, 17, 64, src);
  for (std::size_t i = 0; i < dest.PixelCount(); ++i) ASSERT_EQ(dest.Bits()[i], src.Bits()[0]);
}

TEST(Stretch, RefusesARectangleOutsideTheTarget) {
  TBitmap32 src(4, 4), dest(4, 4);
  EXPECT_THROW(StretchTransfer(dest, 1, 0, 4, 4, src), Error);
  EXPECT_THROW(StretchTransfer(dest, 0, 0, 0, 4, src), Error);
}

}  // namespace
}  // namespace quillfen
