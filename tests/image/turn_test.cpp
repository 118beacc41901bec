/*
 * Checks the quarter and half turns of TBitmap32 against a table that says where each source pixel
 * must land, then checks that opposite turns undo each other and that an empty picture survives
 * every turn. Numbered makes each pixel's colour carry its own position, so any misplaced pixel
 * shows up as a mismatch. The parameterised case pairs each turn function with its target formula
 * and whether it swaps width and height.
 */
#include "image/turn.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillfen {
namespace {

// A picture whose every pixel is distinct: the colour encodes its position.
TBitmap32 Numbered(int w, int h) {
  // Positions are cast to 8 bits, so pixels stay distinct only while both sides are below 256; the
  // sizes used here stay far below that.
  TBitmap32 image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.SetPixel(x, y, Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7));
  return image;
}

struct TurnCase {
  const char* Name;
  std::function<void(TBitmap32&)> Turn;
  bool SwapsSides;
  // Where pixel (x, y) of a Wd x Ht picture goes.
  std::function<std::pair<int, int>(int x, int y, int wd, int ht)> Target;
};

class Turns : public testing::TestWithParam<TurnCase> {};

TEST_P(Turns, EveryPixelGoesWhereTheTableSays) {
  const TurnCase& c = GetParam();
  for (auto [wd, ht] : {std::pair{5, 3}, std::pair{1, 4}, std::pair{6, 6}}) {
    const TBitmap32 source = Numbered(wd, ht);
    TBitmap32 turned = source;
    // MasterAlpha is set to an unusual value so the test can show that a turn keeps it along with
    // the pixels.
    turned.MasterAlpha = 99;
    c.Turn(turned);
    ASSERT_EQ(turned.Width(), c.SwapsSides ? ht : wd);
    ASSERT_EQ(turned.Height(), c.SwapsSides ? wd : ht);
    EXPECT_EQ(turned.MasterAlpha, 99);
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < wd; ++x) {
        // For Clockwise90 on a 5x3 picture, source pixel (0,0) lands at (ht-1-0, 0) = (2,0) in a
        // picture that is 3 wide and 5 high.
        const auto [tx, ty] = c.Target(x, y, wd, ht);
        ASSERT_EQ(turned.Pixel(tx, ty), source.Pixel(x, y)) << x << "," << y;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Turns,
                         testing::Values(TurnCase{"Clockwise90", TurnClockwise90, true,
                                                  [](int x, int y, int, int ht) {
                                                    return std::pair{ht - 1 - y, x};
                                                  }},
                                         TurnCase{"HalfTurn", Turn180, false,
                                                  [](int x, int y, int wd, int ht) {
                                                    return std::pair{wd - 1 - x, ht - 1 - y};
                                                  }},
                                         TurnCase{"CounterClockwise90", TurnCounterClockwise90,
                                                  true,
                                                  [](int x, int y, int wd, int) {
                                                    return std::pair{y, wd - 1 - x};
                                                  }}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Two clockwise turns plus a half turn add up to a full turn, so the picture must come back
// unchanged.
TEST(Turns, OppositeTurnsGiveTheSourceBack) {
  const TBitmap32 source = Numbered(7, 4);
  TBitmap32 image = source;
  TurnClockwise90(image);
  TurnCounterClockwise90(image);
  EXPECT_TRUE(image.SamePixels(source));
  TurnClockwise90(image);
  TurnClockwise90(image);
  Turn180(image);
  EXPECT_TRUE(image.SamePixels(source));
}

// The picture has no pixels at all; every turn must leave it empty and must not fail.
TEST(Turns, EmptyPictureStaysEmpty) {
  TBitmap32 image;
  TurnClockwise90(image);
  Turn180(image);
  TurnCounterClockwise90(image);
  EXPECT_TRUE(image.Empty());
}

}  // namespace
}  // namespace quillfen
