// Every caption keeps all its glyphs: a line drawn at any alignment is, pixel for pixel, the
// same line drawn left-aligned in a layer wide enough for anything, shifted. Lines are
// measured on the raster they are drawn on, and only the layer's edges clip.
#include <gtest/gtest.h>

#include "effects/text_layer.h"
#include "support/test_support.h"
#include "text_test_support.h"

namespace quillfen {
namespace {

struct FitCase {
  const char* Font;
  int Points;
  const char* Text;
};

// Draws `text` in a fresh layer of w x h with the text options' defaults (regular, shadow at
// opacity 200 offset 5 and blurred by 3) at the given alignment and 12 pixels from the edges,
// far enough that the layer's own edges cut nothing of the shadow's blur.
TBitmap32 DrawCaption(const FitCase& c, std::uint8_t horz, std::uint8_t vert, bool shadow, int w,
                      int h, const std::shared_ptr<TTextRenderer>& renderer) {
  TImageView view;
  view.Bitmap.SetSize(w, h);
  auto& layer = view.Layers.Add<TDFLayerText>(renderer);
  layer.Location = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  layer.Text = c.Text;
  layer.Font.Name = c.Font;
  layer.Font.Size = c.Points;
  layer.Font.Style = {};
  layer.HorzAlign = horz;
  layer.VertAlign = vert;
  layer.OffsetX = layer.OffsetY = 12;
  layer.Shadow = {shadow, 0xFF000000, 5, 5, 200, 3};
  layer.NeedsRedraw = true;
  layer.Redraw();
  return layer.Bitmap;
}

// True when `part` equals `whole`'s pixels shifted by (dx, dy) over the ink box of `whole`.
::testing::AssertionResult SameInkShifted(const TBitmap32& whole, const TBitmap32& part) {
  const test::TInkBox a = test::InkBox(whole), b = test::InkBox(part);
  if (a.Empty() || b.Empty()) return ::testing::AssertionFailure() << "no ink";
  if (a.Right - a.Left != b.Right - b.Left || a.Bottom - a.Top != b.Bottom - b.Top)
    return ::testing::AssertionFailure()
           << "ink " << (b.Right - b.Left) << " x " << (b.Bottom - b.Top) << " instead of "
           << (a.Right - a.Left) << " x " << (a.Bottom - a.Top);
  for (int y = a.Top; y < a.Bottom; ++y)
    for (int x = a.Left; x < a.Right; ++x) {
      const TColor32 p = whole.Pixel(x, y), q = part.Pixel(x - a.Left + b.Left, y - a.Top + b.Top);
      if (p != q)
        return ::testing::AssertionFailure()
               << "pixel " << (x - a.Left) << ", " << (y - a.Top) << " of the ink differs";
    }
  return ::testing::AssertionSuccess();
}

TEST(CaptionFit, EveryAlignmentDrawsTheWholeLine) {
  auto renderer = test::PinnedRenderer();
  const FitCase cases[] = {
      {"Arial", 10, "Summer 2006"},
      {"Arial", 10, "(c) 2024 Jane Doe Photography"},
      {"Liberation Mono", 18, "third line, longer than the rest"},
      {"Arial", 16, "jiffy fjord"},  // ink left of the first and right of the last advance
  };
  const std::uint8_t horizontals[] = {kAlignLeft, kAlignCenter, kAlignRight};
  for (const FitCase& c : cases)
    for (std::uint8_t vert : {kAlignTop, kAlignBottom})
      for (bool shadow : {false, true}) {
        const TBitmap32 wide = DrawCaption(c, kAlignLeft, vert, shadow, 2000, 120, renderer);
        for (std::uint8_t horz : horizontals) {
          const TBitmap32 drawn = DrawCaption(c, horz, vert, shadow, 640, 120, renderer);
          EXPECT_TRUE(SameInkShifted(wide, drawn))
              << c.Text << " " << c.Font << " " << c.Points << " horz " << int{horz} << " vert "
              << int{vert} << (shadow ? " with shadow" : "");
        }
      }
}

// A caption's lines never lose ink to their block, also where an italic or a descender
// reaches past the advance: the ink of a right-aligned three-line caption is the ink of each
// line drawn alone.
TEST(CaptionFit, EveryLineOfARightAlignedBlockIsWhole) {
  auto renderer = test::PinnedRenderer();
  const char* const lines[] = {"Summer", "(c) 2024 Jane Doe Photography", "fly"};
  const FitCase all{"Arial", 10, "Summer\r(c) 2024 Jane Doe Photography\rfly"};
  const TBitmap32 block = DrawCaption(all, kAlignRight, kAlignTop, false, 400, 120, renderer);
  const int h = renderer->TextExtent({"Arial", 10}, "Wg").Height;
  for (int i = 0; i < 3; ++i) {
    TBitmap32 band(400, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 400; ++x) band.SetPixel(x, y, block.Pixel(x, 12 + i * h + y));
    const TBitmap32 alone =
        DrawCaption({"Arial", 10, lines[i]}, kAlignLeft, kAlignTop, false, 2000, 12 + h, renderer);
    TBitmap32 aloneBand(2000, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 2000; ++x) aloneBand.SetPixel(x, y, alone.Pixel(x, 12 + y));
    EXPECT_TRUE(SameInkShifted(aloneBand, band)) << lines[i];
  }
}

}  // namespace
}  // namespace quillfen
