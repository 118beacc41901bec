// The caption layer: line splitting, block sizes and places, shadow placement, opacity,
// font lookup and fallback, and the clipped drawing against the whole-block reference.
#include "effects/text_layer.h"

#include <gtest/gtest.h>

#include <thread>

#include "text_test_support.h"

namespace quillfen {
namespace {

using test::InkBox;
using test::MaxAlpha;
using test::PinnedRenderer;

TEST(SplitCaptionLines, SplitsAtCarriageReturns) {
  using Lines = std::vector<std::string>;
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},           {"Text", {"Text"}}, {"Summer\r2006", {"Summer", "2006"}},
      {"a\r", {"a", ""}}, {"\r", {"", ""}},   {"a\r\rb", {"a", "", "b"}},
      {"a\nb", {"a\nb"}},  // only carriage returns separate lines in the layer
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCaptionLines(c.text), c.lines) << c.text;
}

TEST(PixelsPerEm, PointsAtNinetySixDotsPerInch) {
  EXPECT_EQ(PixelsPerEm(16), 21);
  EXPECT_EQ(PixelsPerEm(12), 16);
  EXPECT_EQ(PixelsPerEm(10), 13);
  EXPECT_EQ(PixelsPerEm(72), 96);
  EXPECT_EQ(PixelsPerEm(0), PixelsPerEm(kMinFontPoints));
  EXPECT_EQ(PixelsPerEm(1 << 30), PixelsPerEm(kMaxFontPoints));
}

// A layer on a view, pinned to Liberation Sans, sized to a picture of w x h.
struct LayerFixture : ::testing::Test {
  TImageView view;
  TDFLayerText* layer = nullptr;

  void Make(int w, int h) {
    view.Bitmap.SetSize(w, h);
    layer = &view.Layers.Add<TDFLayerText>(PinnedRenderer());
    layer->Location = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    Draw();  // sizes the layer image to the picture
  }
  TTextLayout Layout() {
    return LayoutCaption(*layer, layer->Bitmap.Width(), layer->Bitmap.Height(), layer->Renderer());
  }
  const TBitmap32& Draw() {
    layer->NeedsRedraw = true;
    layer->Redraw();
    return layer->Bitmap;
  }
  // Width of a text as the layout measures it: its advance on the raster it is drawn on,
  // in whole pixels rounded up.
  int Width(const std::string& text) {
    const int level = EffectiveTextLevel(layer->Font.Size, layer->AALevel);
    const std::int64_t unit = std::int64_t{64} << level;
    const std::int64_t advance =
        layer->Renderer().LineAdvance({"Arial", layer->Font.Size, true, false, false}, text, level);
    return static_cast<int>((advance + unit - 1) / unit);
  }
};

TEST_F(LayerFixture, ConstructionDrawsTheDefaultCaptionOnA128Square) {
  TImageView v;
  auto& l = v.Layers.Add<TDFLayerText>(PinnedRenderer());
  EXPECT_EQ(l.Bitmap.Width(), 128);
  EXPECT_EQ(l.Bitmap.Height(), 128);
  EXPECT_FALSE(l.NeedsRedraw);
  EXPECT_EQ(l.Text, "Text");
  EXPECT_EQ(l.Bitmap.DrawMode, TDrawMode::Blend);
  const test::TInkBox ink = InkBox(l.Bitmap);
  ASSERT_FALSE(ink.Empty());
  EXPECT_LT(ink.Left, 4);
  EXPECT_LT(ink.Top, 10);
}

TEST_F(LayerFixture, RedrawDoesNothingUnlessAsked) {
  Make(100, 60);
  layer->Location = {0, 0, 50.9f, 30.2f};
  layer->Redraw();  // NeedsRedraw was cleared by the last redraw
  EXPECT_EQ(layer->Bitmap.Width(), 100);
  Draw();
  EXPECT_EQ(layer->Bitmap.Width(), 50);  // the location's size, truncated
  EXPECT_EQ(layer->Bitmap.Height(), 30);
}

TEST_F(LayerFixture, LineHeightAndDefaultFontMetrics) {
  Make(200, 150);
  const TTextLayout layout = Layout();
  // Liberation Sans (Arial's metrics) at 16 points = 21 pixels per em: ascent 1854/2048 and
  // descent 434/2048 of an em, each rounded up.
  EXPECT_EQ(layout.LineHeight, 20 + 5);
}

TEST_F(LayerFixture, ThreeLinesBottomLeftWithOffsetFive) {
  Make(200, 150);
  layer->Text = "one\rtwo\rthree";
  layer->VertAlign = kAlignBottom;
  layer->OffsetX = 5;
  layer->OffsetY = 5;
  const TTextLayout layout = Layout();
  const int h = layout.LineHeight;
  EXPECT_EQ(layout.Text.Height, 3 * h - 1);
  EXPECT_EQ(layout.Text.X, 5);
  EXPECT_EQ(layout.Text.Y, 150 - 5 - (3 * h - 1));
  EXPECT_EQ(layout.Text.Width, Width("three  "));
  const test::TInkBox ink = InkBox(Draw());
  EXPECT_GE(ink.Left, 5);
  EXPECT_LE(ink.Left, 7);
  EXPECT_GE(ink.Top, layout.Text.Y);
  EXPECT_LE(ink.Bottom, 150 - 5);
}

TEST_F(LayerFixture, TrailingCarriageReturnAddsAnEmptyLine) {
  Make(200, 150);
  layer->VertAlign = kAlignBottom;
  layer->Text = "Summer";
  const TTextLayout one = Layout();
  const test::TInkBox inkOne = InkBox(Draw());
  layer->Text = "Summer\r";
  const TTextLayout two = Layout();
  const test::TInkBox inkTwo = InkBox(Draw());
  EXPECT_EQ(two.Lines.size(), 2u);
  EXPECT_EQ(two.Text.Height, one.Text.Height + one.LineHeight);
  EXPECT_EQ(inkTwo.Top, inkOne.Top - one.LineHeight);
}

TEST_F(LayerFixture, EmptyTextLeavesOnlyTheShadowsRoomAndDrawsNothing) {
  Make(200, 150);
  layer->Text = "";
  EXPECT_EQ(Layout().Text.Width, 0);
  EXPECT_EQ(Layout().Text.Height, 0);
  EXPECT_EQ(MaxAlpha(Draw()), 0);
  layer->Shadow.Enabled = true;  // offsets 10, radius 3
  EXPECT_EQ(Layout().Text.Width, 10 + 12);
  EXPECT_EQ(Layout().Text.Height, 10 + 3);        // -1 + 10 + 3 + 1
  EXPECT_EQ(Layout().Shadow.Height, 10 + 3 + 4);  // four rows more than the text block
  EXPECT_EQ(MaxAlpha(Draw()), 0);
}

TEST_F(LayerFixture, RightAlignedLinesEndTogether) {
  Make(200, 150);
  layer->HorzAlign = kAlignRight;
  layer->OffsetX = 7;
  layer->Text = "Hill\rl\rill";
  const TTextLayout layout = Layout();
  EXPECT_EQ(layout.Text.Width, Width("Hill  "));
  EXPECT_EQ(layout.Text.X, 200 - layout.Text.Width - 7);
  // Every line is placed by its own width so that its advance ends at the block's right edge.
  for (std::size_t i = 0; i < layout.Lines.size(); ++i)
    EXPECT_EQ(layout.TextX[i] + layout.LineWidths[i], layout.Text.Width) << layout.Lines[i];
  const TBitmap32& image = Draw();
  // Every line ends with an "l", so the ink of every line ends in the same column, give or take
  // the fraction of a pixel by which each line's advance falls short of a whole pixel (lines
  // are drawn at whole pixels, so that each looks the same wherever it stands).
  int expected = -1;
  for (int line = 0; line < 3; ++line) {
    TBitmap32 band(200, layout.LineHeight - 2);
    for (int y = 0; y < band.Height(); ++y)
      for (int x = 0; x < 200; ++x)
        band.SetPixel(x, y, image.Pixel(x, layout.Text.Y + line * layout.LineHeight + 1 + y));
    const int right = InkBox(band).Right;
    if (expected < 0) expected = right;
    EXPECT_NEAR(right, expected, 1) << "line " << line;
  }
  EXPECT_NEAR(expected, layout.Text.X + layout.Text.Width, 2);
  // The two blanks of the block's width stay free on the left.
  EXPECT_GE(InkBox(image).Left, layout.Text.X + Width("  ") - 1);
}

TEST_F(LayerFixture, CentreIgnoresTheOffsets) {
  Make(201, 151);
  layer->HorzAlign = kAlignCenter;
  layer->VertAlign = kAlignMiddle;
  layer->Text = "centre";
  const TTextLayout plain = Layout();
  layer->OffsetX = 40;
  layer->OffsetY = -25;
  const TTextLayout shifted = Layout();
  EXPECT_EQ(shifted.Text.X, plain.Text.X);
  EXPECT_EQ(shifted.Text.Y, plain.Text.Y);
  EXPECT_EQ(plain.Text.X, (201 - plain.Text.Width) / 2);
  EXPECT_EQ(plain.Text.Y, (151 - plain.Text.Height) / 2);
}

// The shadow (unblurred here, so that it is the text's exact copy) lies ShadowOffsetX to the
// right and, by vertical alignment, ShadowOffsetY + 4, + 2 or + 0 lower than the text.
TEST_F(LayerFixture, ShadowLiesBesideTheTextByAlignment) {
  const struct {
    std::uint8_t horz, vert;
    int dx, dy;
  } cases[] = {{kAlignLeft, kAlignTop, 6, 9 + 4},
               {kAlignRight, kAlignBottom, 6, 9},
               {kAlignCenter, kAlignTop, 6, 9 + 4},
               {kAlignLeft, kAlignMiddle, 6, 9 + 2},
               {kAlignRight, kAlignMiddle, 6, 9 + 2}};
  for (const auto& c : cases) {
    Make(200, 150);
    layer->Text = "Shadow\rtwo";
    layer->HorzAlign = c.horz;
    layer->VertAlign = c.vert;
    layer->OffsetX = layer->OffsetY = 8;
    layer->Shadow = {true, 0xFF000000, 6, 9, 255, 0};
    layer->Font.Alpha = 0;
    const TBitmap32 shadow = Draw();
    layer->Font.Alpha = 255;
    layer->Shadow.Alpha = 0;
    const TBitmap32 text = Draw();
    const test::TInkBox s = InkBox(shadow), t = InkBox(text);
    ASSERT_FALSE(t.Empty());
    EXPECT_EQ(s.Left - t.Left, c.dx) << int{c.horz} << int{c.vert};
    // Middle alignment halves the 4 extra rows of the shadow block: 2, give or take one.
    EXPECT_NEAR(s.Top - t.Top, c.dy, c.vert == kAlignMiddle ? 1 : 0) << int{c.horz} << int{c.vert};
    // A transparent shadow leaves nothing of its colour behind.
    for (std::size_t i = 0; i < text.PixelCount(); ++i)
      if (AlphaOf(text.Bits()[i]) > 0) {
        ASSERT_EQ(text.Bits()[i] & 0xFFFFFF, 0xFFFFFFu);
      }
  }
}

TEST_F(LayerFixture, ShadowMovesRightAlignedTextLeftByItsOffset) {
  Make(200, 150);
  layer->Text = "Right";
  layer->HorzAlign = kAlignRight;
  const test::TInkBox plain = InkBox(Draw());
  layer->Shadow.Enabled = true;
  layer->Shadow.Alpha = 0;
  const test::TInkBox shadowed = InkBox(Draw());
  EXPECT_EQ(plain.Left - shadowed.Left, layer->Shadow.OffsetX);
}

// Opaque text over a transparent layer ends with the opacity the line blend gives:
// 255 fully covered at opacity 255, (255 * a + 128) >> 8 with a = ((a0 + 1) * 255) >> 8.
TEST_F(LayerFixture, FullyCoveredPixelAlphaFollowsOpacity) {
  const struct { int a0, alpha; } cases[] = {{255, 255}, {200, 199}, {128, 128}, {1, 1}, {0, 0}};
  for (const auto& c : cases) {
    for (int level : {0, 4}) {
      Make(120, 60);
      layer->Text = "\u2588\u2588";  // full blocks: pixels of complete coverage
      layer->AALevel = level;
      layer->Font.Alpha = static_cast<std::uint8_t>(c.a0);
      EXPECT_EQ(MaxAlpha(Draw()), c.alpha) << "opacity " << c.a0 << " level " << level;
    }
  }
}

TEST_F(LayerFixture, FontAlphaZeroHidesTheTextButNotTheShadow) {
  Make(200, 150);
  layer->Text = "Hidden";
  layer->Font.Alpha = 0;
  layer->Font.Color = 0xFFFF0000;
  layer->Shadow.Enabled = true;
  layer->Shadow.Color = 0xFF0000FF;
  const TBitmap32& image = Draw();
  EXPECT_GT(MaxAlpha(image), 0);
  // Blue only: the blur takes the shadow's 255 down to 249 (its fixed-point weight), but no
  // pixel carries any of the text's red.
  for (std::size_t i = 0; i < image.PixelCount(); ++i)
    if (AlphaOf(image.Bits()[i]) > 0) {
      ASSERT_EQ(image.Bits()[i] & 0xFFFF00, 0u);
      ASSERT_GE(BlueOf(image.Bits()[i]), 249);
    }
}

TEST_F(LayerFixture, AntialiasingLevelsGiveEdgesOfTheirOwn) {
  Make(200, 80);
  layer->Text = "Wave";
  layer->AALevel = 0;
  const TBitmap32 none = Draw();
  layer->AALevel = 4;
  const TBitmap32 smooth = Draw();
  layer->AALevel = 9;  // clamped to 4
  EXPECT_TRUE(Draw().SamePixels(smooth));
  layer->AALevel = -3;  // clamped to 0
  EXPECT_TRUE(Draw().SamePixels(none));
  EXPECT_FALSE(none.SamePixels(smooth));
  // Both cover about the same area (within a tenth).
  auto area = [](const TBitmap32& b) {
    long sum = 0;
    for (std::size_t i = 0; i < b.PixelCount(); ++i) sum += AlphaOf(b.Bits()[i]);
    return sum;
  };
  EXPECT_NEAR(static_cast<double>(area(smooth)) / area(none), 1.0, 0.1);
}

TEST_F(LayerFixture, StylesChangeTheDrawnText) {
  Make(200, 60);
  layer->Text = "nnnn";
  layer->Font.Style = {false, false, false};
  const TBitmap32 regular = Draw();
  layer->Font.Style = {true, false, false};
  EXPECT_GT(InkBox(Draw()).Right, InkBox(regular).Right);  // bold glyphs are wider
  layer->Font.Style = {false, true, false};
  EXPECT_FALSE(Draw().SamePixels(regular));
  // Underline: a line of ink under the letters, across the whole advance.
  layer->Font.Style = {false, false, true};
  const TBitmap32& underlined = Draw();
  const test::TInkBox plainInk = InkBox(regular), lineInk = InkBox(underlined);
  EXPECT_GT(lineInk.Bottom, plainInk.Bottom);
  int covered = 0;
  for (int x = 0; x < underlined.Width(); ++x)
    covered += AlphaOf(underlined.Pixel(x, lineInk.Bottom - 1)) > 0;
  const int advance = layer->Renderer().TextExtent({"Arial", 16, false, false, true}, "nnnn").Width;
  EXPECT_GE(covered, advance - 1);
  EXPECT_LE(covered, advance + 1);
}

// The caption layer's Content must hold every pixel it draws (a merge skips the rest):
// text and shadow apart and overlapping, a caption partly off the picture, no text at all.
TEST_F(LayerFixture, ContentHoldsEveryPixelTheCaptionDraws) {
  Make(200, 80);
  const auto outsideContent = [this] {
    int outside = 0;
    for (int y = 0; y < layer->Bitmap.Height(); ++y)
      for (int x = 0; x < layer->Bitmap.Width(); ++x) {
        bool in = false;
        for (const TRect& r : layer->Content)
          in |= x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
        outside += !in && layer->Bitmap.Pixel(x, y) != 0;
      }
    return outside;
  };
  struct Case {
    const char* text;
    bool shadow;
    int offsetX, shadowX;
  };
  for (const Case c :
       {Case{"Quillfen", true, 5, 30}, Case{"Wg\rjq", true, 0, 2}, Case{"Quillfen", false, -20, 0},
        Case{"", true, 5, 5}, Case{"far off", true, 190, 10}}) {
    layer->Text = c.text;
    layer->OffsetX = c.offsetX;
    layer->Shadow.Enabled = c.shadow;
    layer->Shadow.OffsetX = c.shadowX;
    Draw();
    EXPECT_FALSE(layer->Content.empty());
    EXPECT_EQ(outsideContent(), 0) << c.text << " " << c.offsetX;
  }
}

TEST(TextRenderer, ArialResolvesToLiberationSansAndUnknownNamesToTheDefaultSans) {
  TTextRenderer r;
  EXPECT_NE(r.FontFile({"Arial", 12, false, false, false}).find("LiberationSans-Regular"),
            std::string::npos);
  EXPECT_NE(r.FontFile({"Arial", 12, true, true, false}).find("LiberationSans-BoldItalic"),
            std::string::npos);
  const std::string sans = r.FontFile({"sans-serif", 12, false, false, false});
  EXPECT_EQ(r.FontFile({"No Such Font Xq7", 12, false, false, false}), sans);
  EXPECT_EQ(r.FontFile({"", 12, false, false, false}), sans);
}

TEST(TextRenderer, CharactersTheFaceLacksComeFromAFallbackFace) {
  auto r = PinnedRenderer();
  const TFontRequest arial{"Arial", 16, false, false, false};
  // Georgian is not in Liberation Sans; fontconfig's fallback (DejaVu) draws it, so the
  // two letters are not two missing-glyph boxes of equal width.
  const int georgian = r->TextExtent(arial, "\u10D0\u10D1").Width;
  const int boxes = r->TextExtent(arial, "\uFFFF\uFFFF").Width;
  EXPECT_GT(georgian, 0);
  EXPECT_NE(georgian, boxes);
  for (const char* text : {"\u10D0\u10D1", "Привет", "Γειά", "àéîõü", "Zoë"}) {
    TCoverageWindow window;
    window.Reset(0, 0, 120, 30);
    r->Rasterise(arial, text, 0, window);
    long ink = 0;
    for (std::uint32_t v : window.Sums) ink += v;
    EXPECT_GT(ink, 255 * 20) << text;
  }
}

TEST(TextRenderer, MalformedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9z"), U"a\u00E9z");
  EXPECT_EQ(DecodeUtf8("\xFF"), U"\uFFFD");
  EXPECT_EQ(DecodeUtf8("\xE2\x82"), U"\uFFFD");          // truncated
  EXPECT_EQ(DecodeUtf8("\xE2\x82x"), U"\uFFFDx");        // broken by an ASCII byte
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD");          // overlong
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD");      // surrogate
  EXPECT_EQ(DecodeUtf8("\xF4\x90\x80\x80"), U"\uFFFD");  // above U+10FFFF
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
}

// Each worker has its own renderer; drawing on two threads at once gives the same pixels
// as drawing alone.
TEST(TextRenderer, WorkersDrawIndependently) {
  auto draw = [] {
    TImageView view;
    view.Bitmap.SetSize(160, 90);
    auto& layer = view.Layers.Add<TDFLayerText>(PinnedRenderer());
    layer.Location = {0, 0, 160, 90};
    layer.Text = "Parallel\rcaptions";
    layer.Shadow.Enabled = true;
    layer.NeedsRedraw = true;
    layer.Redraw();
    return layer.Bitmap;
  };
  const TBitmap32 alone = draw();
  TBitmap32 a, b;
  std::thread ta([&] { a = draw(); });
  std::thread tb([&] { b = draw(); });
  ta.join();
  tb.join();
  EXPECT_TRUE(a.SamePixels(alone));
  EXPECT_TRUE(b.SamePixels(alone));
}

}  // namespace
}  // namespace quillfen
