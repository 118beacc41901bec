/*
 * Checks the layer compositing. This covers MergePixel, which mixes a translucent source over a
 * translucent target, DrawBitmap's clipping and combine modes, and FillRect. It also covers
 * MergeLayers, which draws the layers in list order over a copy of the view's picture, each
 * stretched to its rounded Location. The last test builds layers from seeded random pixels. It
 * shows that drawing only a layer's Content rectangles changes no pixel, and that
 * MergeLayersIntoPicture gives the same pixels in place.
 */
#include "image/layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "image/blend.h"
#include "image/draw.h"
#include "support/layer_checks.h"

namespace quillfen {
namespace {

TEST(MergeBlend, CompositesOverATranslucentTarget) {
  const TColor32 below = Color32(0, 40, 200, 128);
  // Ra = 128 + 128 - 128 * 128 / 255 = 256 - 64 = 192; red (128 * 255 + 127 * 128 * 0 / 255)
  // / 192 = 170; green (0 + 127 * 128 * 40 / 255) / 192 = 2550 / 192 = 13; blue
  // (127 * 128 * 200 / 255) / 192 = 12750 / 192 = 66.
  EXPECT_EQ(MergePixel(Color32(255, 0, 0, 128), below), Color32(170, 13, 66, 192));
  // The special cases: opaque source replaces, transparent source leaves, transparent target
  // takes the source as it is (where the plain blend would mix with its colour).
  EXPECT_EQ(MergePixel(Color32(1, 2, 3, 255), below), Color32(1, 2, 3, 255));
  EXPECT_EQ(MergePixel(Color32(1, 2, 3, 0), below), below);
  EXPECT_EQ(MergePixel(Color32(1, 2, 3, 77), Color32(9, 9, 9, 0)), Color32(1, 2, 3, 77));
  EXPECT_NE(BlendPixel(Color32(1, 2, 3, 77), Color32(9, 9, 9, 0)), Color32(1, 2, 3, 77));
}

TEST(MergeBlend, OverAnOpaqueTargetIsTheFlooredWeightedMean) {
  // Every third alpha from 1 to 253 is tried. For alpha 1, red is (1*250 + 254*20) / 255 = 5330 /
  // 255, which floors to 20.
  for (unsigned fa = 1; fa < 255; fa += 3) {
    const auto a = static_cast<std::uint8_t>(fa);
    const TColor32 r = MergePixel(Color32(250, 0, 99, a), Color32(20, 255, 99, 255));
    ASSERT_EQ(AlphaOf(r), 255) << fa;
    ASSERT_EQ(RedOf(r), (fa * 250 + (255 - fa) * 20) / 255) << fa;
    ASSERT_EQ(GreenOf(r), (255 - fa) * 255 / 255) << fa;
    ASSERT_EQ(BlueOf(r), 99) << fa;
  }
}

TEST(DrawBitmap, ClipsAtEveryEdgeAndHonoursTheCombineMode) {
  TBitmap32 target(4, 3, Color32(10, 10, 10));
  TBitmap32 patch(3, 3, Color32(250, 0, 0, 255));
  patch.DrawMode = TDrawMode::Blend;
  // At x = -2 the three columns are -2 to 0, so only column 0 is inside; rows 1 to 3 are clipped
  // to 1 and 2.
  DrawBitmap(target, -2, 1, patch);  // covers x 0, rows 1..2 only
  EXPECT_EQ(target.Pixel(0, 1), Color32(250, 0, 0));
  EXPECT_EQ(target.Pixel(0, 2), Color32(250, 0, 0));
  EXPECT_EQ(target.Pixel(1, 1), Color32(10, 10, 10));
  EXPECT_EQ(target.Pixel(0, 0), Color32(10, 10, 10));
  // Origins near the int limits must be clipped without overflow when the patch's width is added.
  DrawBitmap(target, std::numeric_limits<int>::max() - 1, 0, patch);  // far off: nothing
  DrawBitmap(target, std::numeric_limits<int>::min() + 1, 0, patch);

  TBitmap32 scratch(2, 1, Color32(0, 0, 0, 0));
  TBitmap32 half(1, 1, Color32(255, 0, 0, 128));
  half.DrawMode = TDrawMode::Blend;
  half.CombineMode = TCombineMode::Merge;
  // Merge over a transparent pixel keeps the source as it is. The plain blend at (0,0) mixes it
  // with transparent black instead.
  DrawBitmap(scratch, 1, 0, half);
  EXPECT_EQ(scratch.Pixel(1, 0), Color32(255, 0, 0, 128));
  half.CombineMode = TCombineMode::Blend;
  DrawBitmap(scratch, 0, 0, half);
  EXPECT_EQ(scratch.Pixel(0, 0), Color32(128, 0, 0, 64));  // (255*128+128)>>8, (128*128+128)>>8
}

TEST(FillRect, ReplacesClippedPixelsAndIgnoresInvertedRectangles) {
  TBitmap32 image(5, 4, 0);
  // The first rectangle is clipped to x 0..1, y 2..3, four pixels. The second has right below left
  // and bottom above top, so it draws nothing.
  FillRect(image, TRect{-3, 2, 2, 99}, Color32(1, 2, 3, 4));
  FillRect(image, TRect{4, 3, 2, 1}, 0xFFFFFFFF);
  int filled = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool inside = x < 2 && y >= 2;
      EXPECT_EQ(image.Pixel(x, y), inside ? Color32(1, 2, 3, 4) : 0u) << x << "," << y;
      filled += inside;
    }
  EXPECT_EQ(filled, 4);
}

TEST(MergeLayers, BlendsEveryLayerInOrderOverACopyOfThePicture) {
  TImageView view;
  view.Bitmap = TBitmap32(4, 2, Color32(0, 0, 200));
  TBitmapLayer& bottom = view.Layers.Add<TBitmapLayer>();
  bottom.Bitmap = TBitmap32(4, 2, Color32(255, 0, 0, 255));
  bottom.Bitmap.DrawMode = TDrawMode::Blend;
  bottom.Location = {0, 0, 4, 2};
  // The top layer covers x 2..3 of row 1 only, so pixel (1,1) shows the bottom layer's red.
  bottom.Bitmap.SetPixel(0, 0, 0);  // transparent: the picture shows
  TBitmapLayer& top = view.Layers.Add<TBitmapLayer>();
  top.Bitmap = TBitmap32(2, 1, Color32(0, 255, 0, 128));
  top.Bitmap.DrawMode = TDrawMode::Blend;
  top.Location = {2, 1, 4, 2};

  const TBitmap32 merged = MergeLayers(view);
  EXPECT_EQ(merged.Pixel(0, 0), Color32(0, 0, 200));
  EXPECT_EQ(merged.Pixel(1, 0), Color32(255, 0, 0));
  // Green at 128 over the red of the bottom layer, not over the picture's blue.
  EXPECT_EQ(merged.Pixel(3, 1), BlendPixel(Color32(0, 255, 0, 128), Color32(255, 0, 0)));
  EXPECT_EQ(merged.Pixel(1, 1), Color32(255, 0, 0));
  // The view keeps its picture and layers.
  EXPECT_EQ(view.Bitmap.Pixel(1, 0), Color32(0, 0, 200));
  EXPECT_EQ(view.Layers.Count(), 2u);
}

TEST(MergeLayers, StretchesALayerToItsRoundedLocationAndSkipsOddLocations) {
  TImageView view;
  view.Bitmap = TBitmap32(6, 2, 0xFF000000);
  TBitmapLayer& layer = view.Layers.Add<TBitmapLayer>();
  layer.Bitmap = TBitmap32(2, 1, 0);
  layer.Bitmap.SetPixel(0, 0, Color32(255, 255, 255));
  layer.Bitmap.SetPixel(1, 0, Color32(255, 0, 0));
  // Rounding turns the location into a 4 by 2 area for a 2 by 1 bitmap, so each source pixel fills
  // 2 by 2 target pixels.
  layer.Location = {1.6f, -0.4f, 6.4f, 2.2f};  // rounds to 2, 0 .. 6, 2: twice as large
  const TBitmap32 merged = MergeLayers(view);
  const TColor32 expected[6] = {
      0xFF000000,         0xFF000000,        Color32(255, 255, 255), Color32(255, 255, 255),
      Color32(255, 0, 0), Color32(255, 0, 0)};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(merged.Pixel(x, y), expected[x]) << x << "," << y;

  // A NaN edge leaves the picture untouched. The huge location still draws, and the picture's last
  // column shows the layer's right-hand, red pixel.
  layer.Location = {std::nanf(""), 0, 6, 2};
  EXPECT_TRUE(MergeLayers(view).SamePixels(view.Bitmap));
  layer.Location = {-1e30f, -1e30f, 1e30f, 1e30f};
  EXPECT_EQ(MergeLayers(view).Pixel(5, 1), Color32(255, 0, 0));
}

using test::PixelsOutsideContent;

// Drawing only the Content rectangles must give the whole layer's pixels: rectangles that
// overlap (a pixel blended twice would show), touch, reach past the image or are empty; a
// layer placed partly off the picture; every blend the layers use. Merging into the picture
// itself gives the same pixels and leaves no layers.
TEST(MergeLayers, ContentRectanglesDrawEveryPixelOnceAndNothingElse) {
  // The fixed seed makes the random pictures the same on every run.
  std::mt19937 rng(5);
  TBitmap32 picture(40, 30);
  for (std::size_t i = 0; i < picture.PixelCount(); ++i) picture.Bits()[i] = rng() | 0xFF000000u;
  // The first two rectangles overlap, the second and third touch at x 30, the fourth reaches past
  // the 36 by 28 layer, the fifth has zero width, and the last lies inside the sixth.
  const std::vector<TRect> content = {{2, 3, 20, 9},   {10, 5, 30, 12},  {30, 5, 36, 12},
                                      {-5, 20, 8, 40}, {25, 14, 25, 29}, {12, 15, 22, 27},
                                      {14, 17, 18, 20}};
  const auto inContent = [&](int x, int y) {
    for (const TRect& r : content)
      if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
  };
  struct Place {
    TFloatRect Location;
    TCombineMode Combine;
    std::uint8_t MasterAlpha;
  };
  TImageView all;
  all.Bitmap = picture;
  // The three placements are inside the picture, partly off its left and bottom with master alpha
  // 100, and partly off its top and right with the Merge combine.
  for (const Place& place : {Place{{0, 0, 36, 28}, TCombineMode::Blend, 255},
                             Place{{-6, 7, 30, 35}, TCombineMode::Blend, 100},
                             Place{{9, -3, 45, 25}, TCombineMode::Merge, 255}}) {
    TImageView view;
    view.Bitmap = picture;
    TBitmapLayer& layer = view.Layers.Add<TBitmapLayer>();
    layer.Bitmap = TBitmap32(36, 28);
    layer.Bitmap.DrawMode = TDrawMode::Blend;
    layer.Bitmap.CombineMode = place.Combine;
    layer.Bitmap.MasterAlpha = place.MasterAlpha;
    layer.Location = place.Location;
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < 36; ++x)
        layer.Bitmap.SetPixel(x, y, inContent(x, y) ? rng() | 0x40000000u : 0);
    const TBitmap32 whole = MergeLayers(view);
    // Ensures the layer really alters the picture, so that the equal comparisons that follow prove
    // something.
    ASSERT_FALSE(whole.SamePixels(picture));
    layer.Content = content;
    EXPECT_EQ(PixelsOutsideContent(layer), 0);
    EXPECT_TRUE(MergeLayers(view).SamePixels(whole)) << place.Location.Left;
    // A single empty rectangle as Content makes the layer draw nothing.
    layer.Content = {TRect{}};  // nothing
    EXPECT_TRUE(MergeLayers(view).SamePixels(picture)) << place.Location.Left;

    // The copies in all carry no Content, so merged below is computed from the whole layers.
    TBitmapLayer& copy = all.Layers.Add<TBitmapLayer>();
    copy.Bitmap = layer.Bitmap;
    copy.Location = layer.Location;
  }
  const TBitmap32 merged = MergeLayers(all);
  // Content is set only after the reference merge, so the in-place merge draws by rectangles and
  // is checked against whole-layer drawing.
  for (std::size_t i = 0; i < all.Layers.Count(); ++i) all.Layers[i].Content = content;
  MergeLayersIntoPicture(all);
  EXPECT_TRUE(all.Bitmap.SamePixels(merged));
  EXPECT_EQ(all.Layers.Count(), 0u);
}

}  // namespace
}  // namespace quillfen
