#include "image/resample_stream.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/error.h"
#include "image/resample_passes.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// Hands over a picture's rows in order, at most `most` at a time, and counts them.
class PictureRows : public TRowSource {
 public:
  explicit PictureRows(const TBitmap32& picture, int most = 1000)
      : FPicture(picture), FMost(most) {}
  int NextRows(int count, const TColor32** rows) override {
    if (count < 1 || Taken + count > FPicture.Height()) throw Error("rows past the end asked for");
    const int n = std::min(count, FMost);
    for (int i = 0; i < n; ++i) rows[i] = FPicture.ScanLine(Taken++);
    return n;
  }
  int Taken = 0;

 private:
  const TBitmap32& FPicture;
  int FMost;
};

constexpr TResampleKernel kKernels[] = {TResampleKernel::Plain, TResampleKernel::Sse2,
                                        TResampleKernel::Avx2};

struct Sizes {
  int srcW, srcH, dstW, dstH;
};

// Reducing, enlarging, both at once, an unchanged axis, single pixels, and a reduction deep
// enough that a destination row reads dozens of source rows.
constexpr Sizes kSizes[] = {{37, 23, 11, 7}, {13, 9, 41, 29},     {31, 17, 53, 5},
                            {101, 3, 7, 3},  {1, 1, 5, 3},        {257, 5, 1, 1},
                            {9, 301, 4, 6},  {640, 480, 211, 97}, {23, 640, 97, 211}};

// Fed a few rows at a time, the stretch gives StretchTransfer's pixels with every kernel,
// writes only its rectangle, and takes every source row, also the last ones no destination
// row needs.
TEST(StretchStreamed, GivesTheWholePictureStretchAndTakesEveryRow) {
  for (const Sizes& s : kSizes) {
    const TBitmap32 src = test::Noise(s.srcW, s.srcH, static_cast<unsigned>(s.srcW * 7 + s.dstH));
    TBitmap32 expected(s.dstW + 3, s.dstH + 2, 0x11223344);
    StretchTransfer(expected, 2, 1, s.dstW, s.dstH, src, TResampleKernel::Plain, 1);
    for (TResampleKernel kernel : kKernels) {
      TBitmap32 streamed(s.dstW + 3, s.dstH + 2, 0x11223344);
      // A source that hands over one row, three or as many as asked for at a time.
      PictureRows rows(src, kernel == TResampleKernel::Plain  ? 1
                            : kernel == TResampleKernel::Sse2 ? 3
                                                              : 1000);
      StretchStreamed(streamed, 2, 1, UprightTaps(s.dstW, s.dstH, s.srcW, s.srcH), s.srcW, s.srcH,
                      rows, kernel);
      EXPECT_TRUE(streamed.SamePixels(expected))
          << s.srcW << "x" << s.srcH << " -> " << s.dstW << "x" << s.dstH << " kernel "
          << static_cast<int>(kernel);
      EXPECT_EQ(rows.Taken, s.srcH);
    }
  }
}

// A picture stored turned, stretched along its own axes with the turned taps and then
// turned, is exactly the stretch of the turned picture: the sums are the same integers, only
// added in another order. The tables' 32-bit bound holds for the turned tables as for the
// upright ones.
TEST(StretchStreamed, TurnedTapsThenTurnGiveTheStretchOfTheTurnedPicture) {
  for (const TTurn turn : {TTurn::None, TTurn::Clockwise90, TTurn::Half, TTurn::CounterClockwise90})
    for (const Sizes& s : kSizes) {
      const TBitmap32 file =
          test::Noise(s.srcW, s.srcH, static_cast<unsigned>(s.srcH * 13 + s.dstW));
      TBitmap32 upright = file;
      ApplyTurn(upright, turn);
      TBitmap32 expected(s.dstW, s.dstH);
      StretchTransfer(expected, 0, 0, s.dstW, s.dstH, upright, TResampleKernel::Plain, 1);
      const TStretchTaps taps = TurnedTaps(s.dstW, s.dstH, s.srcW, s.srcH, turn);
      const TStretchTaps straight = UprightTaps(s.dstW, s.dstH, upright.Width(), upright.Height());
      EXPECT_EQ(resample::FastSumsFit(taps.Columns, taps.Rows),
                resample::FastSumsFit(straight.Columns, straight.Rows));
      for (TResampleKernel kernel : kKernels) {
        TBitmap32 streamed(static_cast<int>(taps.Columns.size()),
                           static_cast<int>(taps.Rows.size()));
        PictureRows rows(file);
        StretchStreamed(streamed, 0, 0, taps, s.srcW, s.srcH, rows, kernel);
        ApplyTurn(streamed, turn);
        ASSERT_TRUE(streamed.SamePixels(expected))
            << "turn " << static_cast<int>(turn) << " " << s.srcW << "x" << s.srcH << " -> "
            << s.dstW << "x" << s.dstH << " kernel " << static_cast<int>(kernel);
      }
    }
}

TEST(StretchStreamed, RefusesTapsOutsideTheSourceAndRectanglesOutsideTheTarget) {
  const TBitmap32 src = test::Noise(20, 10, 1);
  TBitmap32 dest(8, 8);
  const TStretchTaps taps = UprightTaps(8, 4, 20, 10);
  PictureRows rows(src);
  EXPECT_THROW(StretchStreamed(dest, 1, 0, taps, 20, 10, rows), Error);  // one column too far
  EXPECT_THROW(StretchStreamed(dest, 0, 0, taps, 19, 10, rows), Error);  // tap past the row
  TStretchTaps unordered = taps;
  std::swap(unordered.Rows[1].front(), unordered.Rows[1].back());
  EXPECT_THROW(StretchStreamed(dest, 0, 0, unordered, 20, 10, rows), Error);
  EXPECT_THROW(StretchStreamed(dest, 0, 0, TStretchTaps{}, 20, 10, rows), Error);
  EXPECT_EQ(rows.Taken, 0);
}

}  // namespace
}  // namespace quillfen
