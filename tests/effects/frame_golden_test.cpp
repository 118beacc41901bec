// The frame decoration merged into a picture, compared pixel for pixel with expected images
// kept in tests/effects/golden. Run with QUILLFEN_UPDATE_GOLDEN=1 to write them anew (then
// look at every one before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "effects/frame_layers.h"
#include "image/draw.h"
#include "image/layers.h"
#include "support/golden.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;

// A width x height piece of a lossless test picture (a drawing with sky, moon and ninja),
// starting at row 60.
TBitmap32 SourcePiece(int width, int height) {
  const TBitmap32 full =
      test::DecodeWithImageMagick(test::TestData("tiff/devil_TIF_packed_bits.tif"));
  TBitmap32 piece(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) piece.SetPixel(x, y, full.Pixel(x, y + 60));
  return piece;
}

void ExpectGolden(const TBitmap32& merged, const std::string& name) {
  test::ExpectGolden(merged, test::TestSource("effects/golden/" + name));
}

// Frame inside the picture in percent of the 200-pixel side: a dark blue big band of 8 %
// (16 pixels) at opacity 96 over the picture blurred with radius 5, and a 1 % (2 pixels)
// white small band at opacity 200 whose outer edge lies 4 % (8 pixels) out from the big
// band's inner edge, i.e. 8 pixels from the picture's edge. Looked at: the picture is sharp
// inside a softly blurred, blue-tinted border, with a thin light line inside the border.
TEST(FrameGolden, InsideWithBlurredBackground) {
  TImageView view;
  view.Bitmap = SourcePiece(kWidth, kHeight);
  TFrameSettings s;
  s.BigTop = s.BigLeft = s.BigRight = s.BigBottom = 8;
  s.SmallTop = s.SmallLeft = s.SmallRight = s.SmallBottom = 1;
  s.SmallDistance = 4;
  s.BigColor = Color32(0, 0, 96);
  s.TransValue = 96;
  s.SmallColor = Color32(255, 255, 255);
  s.TransValueSmall = 200;
  s.Blur = true;
  s.BlurValue = 5;
  UpdateFrameLayers(s, view);
  ASSERT_EQ(s.BigMargins, (TMargins{16, 16, 16, 16}));
  ASSERT_EQ(s.SmallMargins, (TMargins{2, 2, 2, 2}));
  ASSERT_EQ(s.SmallDistancePx, 8);
  ExpectGolden(MergeLayers(view), "frame_inside_blur.png");
}

// Frame outside the picture, in pixels: the render grows the canvas by 12 pixels on every
// side and puts the 176 x 126 picture at (12, 12) on a transparent canvas; the frame layer
// covers that margin with an opaque dark red band and draws a 3-pixel cream small band at
// opacity 160 whose outer edge lies 5 pixels out from the picture, over the band. Looked at:
// the whole picture visible, surrounded by a dark red border with a thin line in it that is
// translucent cream over the canvas (not over the red band: bands replace each other).
TEST(FrameGolden, OutsideOnAGrownCanvas) {
  TFrameSettings s;
  s.SetInPixel(true);
  s.Inside = false;
  s.BigTop = s.BigLeft = s.BigRight = s.BigBottom = 12;
  s.SmallTop = s.SmallLeft = s.SmallRight = s.SmallBottom = 3;
  s.SmallDistance = 5;
  s.BigColor = Color32(110, 10, 20);
  s.TransValue = 255;
  s.SmallColor = Color32(255, 240, 200);
  s.TransValueSmall = 160;
  s.Blur = true;  // ignored outside
  TImageView view;
  view.Bitmap = TBitmap32(kWidth, kHeight);
  TBitmap32 picture = SourcePiece(kWidth - 24, kHeight - 24);
  DrawBitmap(view.Bitmap, 12, 12, picture);
  UpdateFrameLayers(s, view);
  const TBitmap32 merged = MergeLayers(view);
  EXPECT_EQ(merged.Pixel(0, 0), Color32(110, 10, 20));
  // The small band replaces the big band's pixels in the frame layer, so at opacity 160 it
  // lies over the transparent canvas: alpha (160 * 160 + 128) >> 8 = 100 there, which the
  // JPEG encode later shows over black.
  EXPECT_EQ(merged.Pixel(8, 50), Color32(159, 150, 125, 100));
  EXPECT_EQ(merged.Pixel(50, 50), picture.Pixel(38, 38));
  ExpectGolden(merged, "frame_outside.png");
}

}  // namespace
}  // namespace quillfen
