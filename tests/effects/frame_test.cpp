#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effects/frame_layers.h"
#include "effects/frame_margins.h"
#include "effects/frame_settings.h"
#include "settings/ini_file.h"
#include "support/layer_checks.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

TFrameSettings PixelSettings(double big, double small, double distance) {
  TFrameSettings s;
  s.SetInPixel(true);
  s.BigTop = s.BigLeft = s.BigRight = s.BigBottom = big;
  s.SmallTop = s.SmallLeft = s.SmallRight = s.SmallBottom = small;
  s.SmallDistance = distance;
  return s;
}

TEST(FrameMargins, DefaultsInPercentOfTheLongerSide) {
  struct Case {
    int w, h, big, small, distance;
  };
  for (const Case c : {Case{3000, 2000, 90, 8, 60}, Case{1000, 1000, 30, 2, 20},
                       Case{800, 600, 24, 2, 16}, Case{600, 800, 24, 2, 16}}) {
    TFrameSettings s;
    ComputeFrameMargins(s, c.w, c.h);
    EXPECT_EQ(s.BigMargins, (TMargins{c.big, c.big, c.big, c.big})) << c.w << "x" << c.h;
    EXPECT_EQ(s.SmallMargins, (TMargins{c.small, c.small, c.small, c.small})) << c.w;
    EXPECT_EQ(s.SmallDistancePx, c.distance) << c.w;
  }
}

TEST(FrameMargins, PercentUsesExtendedPrecisionAndASmallMinimumOfOnePixel) {
  // 0.3 (just under three tenths as a double) times 1000 over 100 stays just under 3 in the
  // extended format, where double precision would round it up to exactly 3.
  TFrameSettings s;
  s.BigLeft = 0.3;
  s.BigTop = 3;
  s.BigRight = 0.01;  // a big band gets no minimum
  s.BigBottom = 0.3;
  s.SmallLeft = 0.01;  // a small band does
  s.SmallTop = 0;
  ComputeFrameMargins(s, 1000, 10);
  EXPECT_EQ(s.BigMargins.Left, 2);
  EXPECT_EQ(s.BigMargins.Top, 30);
  EXPECT_EQ(s.BigMargins.Right, 0);
  EXPECT_EQ(s.SmallMargins.Left, 1);
  EXPECT_EQ(s.SmallMargins.Top, 0);
  ComputeFrameMargins(s, 3000, 2000);
  EXPECT_EQ(s.BigMargins.Left, 8);
  EXPECT_EQ(s.BigMargins.Right, 0);
  s.SmallDistance = 0.001;
  ComputeFrameMargins(s, 100, 100);
  EXPECT_EQ(s.SmallDistancePx, 1);
}

TEST(FrameMargins, PixelsTruncateAndNoUnitKeepsThePreviousValues) {
  TFrameSettings s = PixelSettings(2.9, 0.3, -2.9);
  ComputeFrameMargins(s, 500, 500);
  EXPECT_EQ(s.BigMargins, (TMargins{2, 2, 2, 2}));
  EXPECT_EQ(s.SmallMargins, (TMargins{0, 0, 0, 0}));  // no minimum in pixels
  EXPECT_EQ(s.SmallDistancePx, -2);

  s.InPixel = false;
  s.InPercent = false;
  s.BigLeft = 50;
  ComputeFrameMargins(s, 500, 500);
  EXPECT_EQ(s.BigMargins, (TMargins{2, 2, 2, 2}));
  TFrameSettings fresh;
  fresh.InPercent = false;
  ComputeFrameMargins(fresh, 500, 500);
  EXPECT_EQ(fresh.BigMargins, TMargins{});
}

TEST(FrameMargins, AbsurdWidthsStayInTheIntRange) {
  TFrameSettings s = PixelSettings(1e300, std::nan(""), -1e300);
  ComputeFrameMargins(s, 10, 10);
  EXPECT_EQ(s.BigMargins.Left, std::numeric_limits<int>::max());
  EXPECT_EQ(s.SmallMargins.Left, 0);
  EXPECT_EQ(s.SmallDistancePx, std::numeric_limits<int>::min());
  s.SetInPercent(true);
  ComputeFrameMargins(s, 100000, 1);
  EXPECT_EQ(s.BigMargins.Top, std::numeric_limits<int>::max());
}

TEST(FrameSettingsStorage, MissingFileGivesTheDefaultsAndTheCurrentWindowPlace) {
  test::TempDir dir;
  TIniFile ini(dir.File("none.ini"), TNumberFormat::Plain());
  TFrameSettings s = PixelSettings(7, 7, 7);
  s.Inside = false;
  s.FormPos = TWindowPlace{300, 200, 40, 50};
  LoadFrameSettings(ini, s);
  TFrameSettings expected;
  expected.FormPos = TWindowPlace{300, 200, 40, 50};
  EXPECT_EQ(s.Inside, true);
  EXPECT_EQ(s.InPercent, true);
  EXPECT_EQ(s.InPixel, false);
  EXPECT_EQ(s.BigTop, 3);
  EXPECT_EQ(s.SmallDistance, 2);
  EXPECT_EQ(s.BigColor, 0xFF000000u);
  EXPECT_EQ(s.FormPos, expected.FormPos);
}

TEST(FrameSettingsStorage, WritesTheFileInTableOrderAndReadsItBack) {
  test::TempDir dir;
  const std::string path = dir.File("work.ini");
  TFrameSettings s;
  s.TransValue = 200;
  s.Blur = true;
  s.BlurValue = 7;
  s.SmallFrame = false;
  s.BigColor = 0xFF123456;
  s.BigLeft = 4.25;
  s.SmallBottom = 0.1 + 0.2;  // written with 15 significant digits: 0.3
  s.SmallColor = 0x80FFFFFF;
  s.FormPos = TWindowPlace{510, 420, -5, 1920};
  {
    TIniFile ini(path, TNumberFormat{',', "."});
    SaveFrameSettings(ini, s);
  }
  const std::string expected =
      "[FrameMain]\nInside=1\nTransValue=200\nTransValueSmall=128\nBlur=1\nBlurValue=7\n"
      "BigFrame=1\nSmallFrame=0\nInPixel=0\nInPercent=1\n"
      "[Frame0]\nColor=-15584170\nTop=3\nLeft=4,25\nRight=3\nBottom=3\n"
      "[Frame1]\nColor=-2130706433\nTop=0,3\nLeft=0,3\nRight=0,3\nBottom=0,3\nDistance=2\n"
      "[FrameMainFormPos]\nWidth=510\nHeight=420\nTop=-5\nLeft=1920\n";
  std::string text = test::ReadFile(path);
  std::erase(text, '\r');
  // Sections may be separated by blank lines; compare without them.
  std::string compact;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\n' && (i == 0 || text[i - 1] == '\n'))) compact += text[i];
  EXPECT_EQ(compact, expected);

  TFrameSettings back;
  LoadFrameSettings(TIniFile(path, TNumberFormat{',', "."}), back);
  s.SmallBottom = 0.3;
  EXPECT_EQ(back.TransValue, s.TransValue);
  EXPECT_EQ(back.Blur, s.Blur);
  EXPECT_EQ(back.BlurValue, s.BlurValue);
  EXPECT_EQ(back.SmallFrame, s.SmallFrame);
  EXPECT_EQ(back.BigColor, s.BigColor);
  EXPECT_EQ(back.BigLeft, s.BigLeft);
  EXPECT_EQ(back.SmallBottom, s.SmallBottom);
  EXPECT_EQ(back.SmallColor, s.SmallColor);
  EXPECT_EQ(back.FormPos, s.FormPos);
}

TEST(FrameSettingsStorage, ReadsLooseValuesAsTheDefaultsOrAsTrue) {
  test::TempDir dir;
  const std::string path = dir.File("odd.ini");
  test::WriteFile(path,
                  "[framemain]\ninside=0\nInPixel=5\nInPercent=1\nBlur=yes\nTransValue=abc\n"
                  "[Frame0]\nTop=nan\nLeft=1e999\nRight=2.5\nBottom=1,5\nColor=-1\n");
  TFrameSettings s;
  LoadFrameSettings(TIniFile(path, TNumberFormat::Plain()), s);
  EXPECT_FALSE(s.Inside);
  EXPECT_TRUE(s.InPercent);  // both units set: percent is read last and wins
  EXPECT_FALSE(s.InPixel);
  EXPECT_FALSE(s.Blur);
  EXPECT_EQ(s.TransValue, 128);
  EXPECT_EQ(s.BigTop, 3);
  EXPECT_EQ(s.BigLeft, 3);
  EXPECT_EQ(s.BigRight, 2.5);
  EXPECT_EQ(s.BigBottom, 3);  // a comma is not the separator of this format
  EXPECT_EQ(s.BigColor, 0xFFFFFFFFu);

  test::WriteFile(path, "[FrameMain]\nInPixel=1\nInPercent=0\n");
  LoadFrameSettings(TIniFile(path, TNumberFormat::Plain()), s);
  EXPECT_TRUE(s.InPixel);
  EXPECT_FALSE(s.InPercent);
}

TEST(FrameSettingsStorage, LoadsTheValuesTheOptionsWindowWouldHold) {
  test::TempDir dir;
  const std::string path = dir.File("loose.ini");
  test::WriteFile(path,
                  "[FrameMain]\nTransValue=300\nTransValueSmall=-5\nBlurValue=99\n"
                  "[Frame0]\nTop=0.333\nLeft=0.125\nRight=1.005\nBottom=-1.236\n"
                  "[Frame1]\nTop=0.004\nLeft=0.005\nRight=2.999\nBottom=123456789012.345\n"
                  "Distance=1e300\n");
  TFrameSettings s;
  LoadFrameSettings(TIniFile(path, TNumberFormat::Plain()), s);
  EXPECT_EQ(s.TransValue, 255);
  EXPECT_EQ(s.TransValueSmall, 0);
  EXPECT_EQ(s.BlurValue, 10);
  // Two decimals, as the numeric edits show them, rounded half away from zero on the decimal
  // text (1.005 is typed and shown as 1.01 although its double lies just below).
  EXPECT_EQ(s.BigTop, 0.33);
  EXPECT_EQ(s.BigLeft, 0.13);
  EXPECT_EQ(s.BigRight, 1.01);
  EXPECT_EQ(s.BigBottom, -1.24);
  EXPECT_EQ(s.SmallTop, 0.0);
  EXPECT_EQ(s.SmallLeft, 0.01);
  EXPECT_EQ(s.SmallRight, 3.0);
  EXPECT_EQ(s.SmallBottom, 123456789012.35);
  EXPECT_EQ(s.SmallDistance, 1e300);
}

// Pixel (x, y) of the frame layer after an update of a W x H view.
class FrameLayersTest : public ::testing::Test {
 protected:
  TImageView View;
  TFrameSettings Settings = PixelSettings(10, 2, 4);

  void SetUp() override {
    View.Bitmap = TBitmap32(60, 40, Color32(0, 128, 0));
    Settings.BigColor = Color32(255, 0, 0);
    Settings.SmallColor = Color32(0, 0, 255);
    Settings.TransValue = 255;
    Settings.TransValueSmall = 200;
  }
  TColor32 Frame(int x, int y) { return FindFrameLayers(View).FrameLayer->Bitmap.Pixel(x, y); }
  TColor32 Blur(int x, int y) { return FindFrameLayers(View).BlurLayer->Bitmap.Pixel(x, y); }
};

TEST_F(FrameLayersTest, CreatesBlurBelowFrameOnceAndReusesThem) {
  const TFrameLayers first = UpdateFrameLayers(Settings, View);
  ASSERT_EQ(View.Layers.Count(), 2u);
  EXPECT_EQ(View.Layers.IndexOf(first.BlurLayer), 0);
  EXPECT_EQ(View.Layers.IndexOf(first.FrameLayer), 1);
  for (const TBitmapLayer* layer : {first.BlurLayer, first.FrameLayer}) {
    EXPECT_EQ(layer->Bitmap.Width(), 60);
    EXPECT_EQ(layer->Bitmap.Height(), 40);
    EXPECT_EQ(layer->Location.Right, 60.0f);
    EXPECT_EQ(layer->Location.Bottom, 40.0f);
    EXPECT_EQ(layer->Bitmap.DrawMode, TDrawMode::Blend);
    EXPECT_TRUE(layer->Scaled);
  }
  // A second update redraws from scratch on the same layers, also for a new picture size.
  Settings.BigFrame = false;
  View.Bitmap = TBitmap32(30, 20, 0xFF000000);
  const TFrameLayers second = UpdateFrameLayers(Settings, View);
  EXPECT_EQ(View.Layers.Count(), 2u);
  EXPECT_EQ(second.BlurLayer, first.BlurLayer);
  EXPECT_EQ(second.FrameLayer, first.FrameLayer);
  EXPECT_EQ(Frame(0, 0), 0u);
  EXPECT_EQ(second.FrameLayer->Bitmap.Width(), 30);
  // After the view's layers are cleared the next update makes new ones.
  View.Layers.Clear();
  EXPECT_EQ(FindFrameLayers(View).FrameLayer, nullptr);
  UpdateFrameLayers(Settings, View);
  EXPECT_EQ(View.Layers.Count(), 2u);
}

TEST_F(FrameLayersTest, BandsFollowTheMarginsWithTheSmallFrameWinning) {
  UpdateFrameLayers(Settings, View);
  const TColor32 big = Color32(255, 0, 0, 255);
  const TColor32 small = Color32(0, 0, 255, 200);
  // Big bands: 10 pixels on every side. Small frame: outer rectangle 6,6 .. 54,34 (the inner
  // rectangle 10,10 .. 50,30 grown by 4), 2 pixels wide, over the big band.
  EXPECT_EQ(Frame(0, 0), big);
  EXPECT_EQ(Frame(5, 20), big);
  EXPECT_EQ(Frame(6, 20), small);
  EXPECT_EQ(Frame(7, 20), small);
  EXPECT_EQ(Frame(8, 20), big);
  EXPECT_EQ(Frame(9, 20), big);
  EXPECT_EQ(Frame(10, 20), 0u);
  EXPECT_EQ(Frame(30, 6), small);
  EXPECT_EQ(Frame(30, 33), small);
  EXPECT_EQ(Frame(53, 20), small);
  EXPECT_EQ(Frame(51, 20), big);
  EXPECT_EQ(Frame(59, 39), big);
  EXPECT_EQ(Frame(30, 20), 0u);
  // No blur asked: the blur layer stays transparent.
  EXPECT_EQ(Blur(0, 0), 0u);
}

TEST_F(FrameLayersTest, SmallFrameKeepsItsPlaceWithoutTheBigOneAndClipsAtTheEdge) {
  Settings.BigFrame = false;
  Settings.SmallDistance = 15;  // beyond the big margin: the outer rectangle starts at -5
  UpdateFrameLayers(Settings, View);
  const TColor32 small = Color32(0, 0, 255, 200);
  EXPECT_EQ(Frame(0, 20), 0u);  // x -5 and -4 are clipped away; -3.. is not drawn either
  EXPECT_EQ(Frame(30, 0), 0u);
  Settings.SmallDistance = 11;  // outer rectangle from -1: one pixel of the band shows
  UpdateFrameLayers(Settings, View);
  EXPECT_EQ(Frame(0, 20), small);
  EXPECT_EQ(Frame(1, 20), 0u);
  EXPECT_EQ(Frame(59, 20), small);
  EXPECT_EQ(Frame(58, 20), 0u);
}

TEST_F(FrameLayersTest, OpacityIsLimitedAndReplacesTheColoursAlpha) {
  Settings.SmallFrame = false;
  for (const auto& [trans, alpha] : {std::pair{0, 0}, {255, 255}, {-7, 0}, {300, 255}, {77, 77}}) {
    Settings.TransValue = trans;
    UpdateFrameLayers(Settings, View);
    EXPECT_EQ(Frame(0, 0), (Color32(255, 0, 0, 0) & 0x00FFFFFFu) | (TColor32(alpha) << 24))
        << trans;
  }
}

TEST_F(FrameLayersTest, BlurredBackgroundShowsOnlyInTheBandAndOnlyInside) {
  // Left half white, right half black: the blur shows as greys across the middle column.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) View.Bitmap.SetPixel(x, y, 0xFFFFFFFF);
  Settings.Blur = true;
  Settings.BlurValue = 3;
  UpdateFrameLayers(Settings, View);
  EXPECT_EQ(Blur(20, 20), 0u);         // inner rectangle cleared
  EXPECT_EQ(Blur(0, 0), 0xFFFFFFFFu);  // far from the edge: still white
  const TColor32 edge = Blur(30, 5);   // in the top band, at the step
  EXPECT_GT(RedOf(edge), 0);
  EXPECT_LT(RedOf(edge), 255);
  EXPECT_EQ(AlphaOf(edge), 255);

  Settings.BlurValue = 0;  // the band shows the picture unblurred
  UpdateFrameLayers(Settings, View);
  EXPECT_EQ(Blur(29, 5), 0xFFFFFFFFu);
  EXPECT_EQ(Blur(30, 5), Color32(0, 128, 0));

  Settings.BlurValue = 99;  // beyond the range: radius 10
  UpdateFrameLayers(Settings, View);
  const TColor32 wide = Blur(22, 5);
  Settings.BlurValue = 10;
  UpdateFrameLayers(Settings, View);
  EXPECT_EQ(Blur(22, 5), wide);
  EXPECT_NE(wide, 0xFFFFFFFFu);

  Settings.Inside = false;  // outside: no blurred background at all
  UpdateFrameLayers(Settings, View);
  EXPECT_EQ(Blur(0, 0), 0u);
}

// The layers' Content must hold every pixel they draw (a merge skips the rest, a redraw
// clears only it), whatever the margins: bands wider than the picture, a small frame inside the
// picture's middle or partly off it, no big frame, the blur with and without a radius.
TEST_F(FrameLayersTest, ContentHoldsEveryPixelTheLayersDraw) {
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      View.Bitmap.SetPixel(
          x, y, Color32(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 6), 9));
  Settings.Blur = true;
  struct Case {
    double big, small, distance;
    bool bigFrame;
    int blur;
  };
  for (const Case c : {Case{10, 2, 4, true, 3}, Case{35, 2, 4, true, 5}, Case{5, 3, -12, true, 0},
                       Case{10, 2, 15, false, 2}, Case{0, 1, 0, true, 1}}) {
    TFrameSettings s = PixelSettings(c.big, c.small, c.distance);
    s.BigFrame = c.bigFrame;
    s.Blur = true;
    s.BlurValue = c.blur;
    s.TransValue = s.TransValueSmall = 200;
    const TFrameLayers layers = UpdateFrameLayers(s, View);
    // The layers are redrawn on the last case's: they must hold what new ones do.
    TImageView fresh;
    fresh.Bitmap = View.Bitmap;
    const TFrameLayers expected = UpdateFrameLayers(s, fresh);
    EXPECT_TRUE(layers.BlurLayer->Bitmap.SamePixels(expected.BlurLayer->Bitmap)) << c.big;
    EXPECT_TRUE(layers.FrameLayer->Bitmap.SamePixels(expected.FrameLayer->Bitmap)) << c.big;
    for (const TBitmapLayer* layer : {layers.BlurLayer, layers.FrameLayer}) {
      EXPECT_FALSE(layer->Content.empty());
      EXPECT_EQ(test::PixelsOutsideContent(*layer), 0) << c.big << " " << c.distance;
    }
  }
}

TEST_F(FrameLayersTest, NoUnitChosenDrawsNothing) {
  TFrameSettings none;
  none.InPercent = false;
  UpdateFrameLayers(none, View);
  const TBitmap32& frame = FindFrameLayers(View).FrameLayer->Bitmap;
  for (std::size_t i = 0; i < frame.PixelCount(); ++i) ASSERT_EQ(frame.Bits()[i], 0u);
}

TEST_F(FrameLayersTest, AnEmptyPictureGivesEmptyLayers) {
  View.Bitmap = TBitmap32();
  const TFrameLayers layers = UpdateFrameLayers(Settings, View);
  EXPECT_TRUE(layers.FrameLayer->Bitmap.Empty());
  EXPECT_TRUE(layers.BlurLayer->Bitmap.Empty());
}

}  // namespace
}  // namespace quillfen
