// The caption recipe in the settings file (every encoding rule) and the layer it drives.
#include "effects/text_settings.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "text_test_support.h"

namespace quillfen {
namespace {

using H = TTextAlign::THorz;
using V = TTextAlign::TVert;

// A settings file in a private folder; `Reopen` reads it afresh as the next start would.
struct SettingsFile : ::testing::Test {
  // Each test gets its own temporary folder, and because `dir` is declared before `path`, it
  // exists before `File` names the settings file inside it.
  test::TempDir dir;
  std::string path = dir.File("work.ini");
  // Each call builds a new TIniFile on the path, so a load sees only what an earlier, already
  // finished save left in the file.
  TIniFile Reopen() { return TIniFile(path); }
  void WriteRaw(const std::string& text) { test::WriteFile(path, text); }
};

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
  TTextOptions options;
  // Nothing was written, so the load runs on a file that does not exist and every field must keep
  // its constructed value.
  options.LoadTextSettings(Reopen());
  const TTextSettings& s = options.Settings;
  EXPECT_EQ(s, TTextSettings{});
  EXPECT_EQ(s.Text, "");
  EXPECT_EQ(s.FontName, "Arial");
  EXPECT_EQ(s.FontSize, 10);
  EXPECT_EQ(s.Align, (TTextAlign{H::Left, V::Bottom}));
  EXPECT_TRUE(s.Shadow);
  EXPECT_EQ(s.ShadowAlpha, 200);
  EXPECT_TRUE(s.Smooth);
  EXPECT_EQ(options.Place, kTextWindowPlace);
}

TEST_F(SettingsFile, EveryFieldSurvivesARoundTrip) {
  TTextOptions out;
  TTextSettings& s = out.Settings;
  // The breaks are plain line feeds because a load decodes each stored break as "\n"; a "\r\n"
  // here would come back as "\n" and fail the equality.
  s.Text = "Summer\n2006\n\nZoë Привет";
  s.FontName = "DejaVu Serif";
  s.FontSize = 33;
  s.FontStyle = {false, true, true};
  s.FontColor = 0xFF123456;
  s.FontAlpha = 17;
  s.Align = {H::Center, V::Top};
  s.OffX = -12;
  s.OffY = 300;
  s.Shadow = false;
  s.ShadowColor = 0xFFFEDCBA;
  s.ShadowAlpha = 0;
  s.ShadowOffX = -3;
  s.ShadowOffY = 0;
  s.ShadowBlur = 7;
  s.Smooth = false;
  // Negative and large window numbers must come back unchanged as well.
  out.Place = {500, 600, -20, 1900};
  {
    // The braces end the saving TIniFile before Reopen reads the file again, so the load never
    // runs beside a live writer.
    TIniFile ini = Reopen();
    out.SaveTextSettings(ini);
  }
  TTextOptions in;
  in.LoadTextSettings(Reopen());
  EXPECT_EQ(in.Settings, s);
  EXPECT_EQ(in.Place, out.Place);
}

TEST_F(SettingsFile, StoredFormOfEachKey) {
  TTextOptions options;
  options.Settings.Text = "Summer\r\n2006";
  options.Settings.FontStyle = {true, false, true};
  options.Settings.Align = {H::Right, V::Top};
  {
    TIniFile ini = Reopen();
    options.SaveTextSettings(ini);
  }
  const TIniFile ini = Reopen();
  EXPECT_EQ(ini.ReadString("TextMain", "Text", "?"), "Summer#CR2006");
  EXPECT_EQ(ini.ReadString("TextMain", "FontStyle", "?"), "BU");
  EXPECT_EQ(ini.ReadString("TextMain", "Align", "?"), "RT");
  // Colours are stored as signed 32-bit numbers: 0xFFFFFFFF reads as -1, and 0xFF000000 minus 2^32
  // gives -16777216.
  EXPECT_EQ(ini.ReadString("TextMain", "FontColor", "?"), "-1");
  EXPECT_EQ(ini.ReadString("TextMain", "ShadowColor", "?"), "-16777216");
  EXPECT_EQ(ini.ReadString("TextMain", "Shadow", "?"), "1");
  // A smooth caption is stored as the level 4, the same level UpdateTextLayer gives the layer.
  EXPECT_EQ(ini.ReadString("TextMain", "Smooth", "?"), "4");
  EXPECT_EQ(ini.ReadString("TextMainFormPos", "Width", "?"), "361");
  const std::vector<std::string> order = {"Text",       "FontName",   "FontSize",    "FontStyle",
                                          "FontColor",  "FontAlpha",  "Align",       "OffX",
                                          "OffY",       "Shadow",     "ShadowColor", "ShadowAlpha",
                                          "ShadowOffX", "ShadowOffY", "ShadowBlur",  "Smooth"};
  // The keys must appear in exactly this order in the file.
  EXPECT_EQ(ini.ReadSection("TextMain"), order);
}

// "\r\n", a lone "\n" and a lone "\r" all store as "#CR" and decode to "\n". An empty caption
// stays empty, and a final break is kept.
TEST(TextSettingsEncoding, CaptionLineBreaks) {
  const struct {
    std::string text, stored, decoded;
  } cases[] = {
      {"Summer\r\n2006", "Summer#CR2006", "Summer\n2006"},
      {"Summer\n2006", "Summer#CR2006", "Summer\n2006"},  // a line feed alone is a break too
      {"a\rb", "a#CRb", "a\nb"},
      {"end\r\n", "end#CR", "end\n"},
      {"\r\n\r\n", "#CR#CR", "\n\n"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeCaptionText(c.text), c.stored);
    EXPECT_EQ(DecodeCaptionText(c.stored), c.decoded);
  }
  // The layer takes "\r" as its line separator, so every kind of break becomes "\r".
  EXPECT_EQ(LayerCaptionText("one\r\ntwo\nthree\n"), "one\rtwo\rthree\r");
}

TEST(TextSettingsEncoding, StyleLetters) {
  const struct {
    std::string letters;
    TFontStyles style;
  } cases[] = {{"", {false, false, false}},   {"BU", {true, false, true}},
               {"I", {false, true, false}},   {"UIB", {true, true, true}},
               {"xBx", {true, false, false}}, {"bu", {false, false, false}}};
  for (const auto& c : cases) EXPECT_EQ(DecodeFontStyle(c.letters), c.style) << c.letters;
  EXPECT_EQ(EncodeFontStyle({true, true, true}), "BIU");
  EXPECT_EQ(EncodeFontStyle({false, false, false}), "");
}

// L, C and R set the horizontal button and T and B the vertical one. An axis with no letter keeps
// `previous`, and on the same axis the later letter wins, so "LCR" gives Right.
TEST(TextSettingsEncoding, AlignLetters) {
  const TTextAlign previous{H::Right, V::Top};
  const struct {
    std::string letters;
    TTextAlign align;
  } cases[] = {
      {"LB", {H::Left, V::Bottom}},  {"CT", {H::Center, V::Top}},
      {"RB", {H::Right, V::Bottom}}, {"B", {H::Right, V::Bottom}},  // no horizontal letter
      {"C", {H::Center, V::Top}},    {"", previous},
      {"LCR", {H::Right, V::Top}},   {"TB", {H::Right, V::Bottom}},  // the later button wins
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAlign(c.letters, previous), c.align) << c.letters;
}

TEST_F(SettingsFile, ReadingOddValues) {
  WriteRaw(
      "[TextMain]\n"
      "FontSize=100\n"
      "FontAlpha=300\n"
      "ShadowAlpha=abc\n"
      "ShadowBlur=-4\n"
      "Smooth=1\n"
      "Shadow=7\n"
      "OffX=12.5\n"
      "Align=R\n");
  TTextOptions options;
  options.Settings.Align = {H::Center, V::Top};
  options.LoadTextSettings(Reopen());
  const TTextSettings& s = options.Settings;
  // 100 is a number outside the size list, so it falls back to 12, the same as in
  // FontSizeFallbacks.
  EXPECT_EQ(s.FontSize, 12);  // not in the size list: its entry "12"
  EXPECT_EQ(s.FontAlpha, 255);
  EXPECT_EQ(s.ShadowAlpha, 200);  // not a number: the default
  EXPECT_EQ(s.ShadowBlur, 0);
  EXPECT_TRUE(s.Smooth);
  EXPECT_TRUE(s.Shadow);
  // "12.5" is not read as 12 or 13: the field ends up 5.
  EXPECT_EQ(s.OffX, 5);
  EXPECT_EQ(s.Align, (TTextAlign{H::Right, V::Top}));  // vertical button kept
  {
    TIniFile ini = Reopen();
    options.SaveTextSettings(ini);
  }
  // Any Smooth value above zero is saved back as 4, not as the 1 that was read.
  EXPECT_EQ(Reopen().ReadString("TextMain", "Smooth", "?"), "4");
}

// Numbers from 1 to 72 are kept. Other numbers give 12, while text that is not a number, or an
// empty value, gives the default 10.
TEST_F(SettingsFile, FontSizeFallbacks) {
  const struct {
    std::string stored;
    int size;
  } cases[] = {{"1", 1}, {"72", 72}, {"73", 12}, {"0", 12}, {"-5", 12}, {"abc", 10}, {"", 10}};
  for (const auto& c : cases) {
    WriteRaw("[TextMain]\nFontSize=" + c.stored + "\n");
    TTextOptions options;
    options.LoadTextSettings(Reopen());
    EXPECT_EQ(options.Settings.FontSize, c.size) << c.stored;
  }
}

// Above zero means on and zero or below means off. A value that is not a number keeps the default,
// which is on.
TEST_F(SettingsFile, SmoothReadsAboveZeroAsOn) {
  for (const auto& [stored, on] : std::vector<std::pair<std::string, bool>>{
           {"4", true}, {"1", true}, {"0", false}, {"-1", false}, {"x", true}}) {
    WriteRaw("[TextMain]\nSmooth=" + stored + "\n");
    TTextOptions options;
    options.LoadTextSettings(Reopen());
    EXPECT_EQ(options.Settings.Smooth, on) << stored;
  }
}

// Every test starts from an empty 200 x 150 view and options that draw with the pinned renderer.
struct UpdateLayer : ::testing::Test {
  TImageView view;
  TTextOptions options{test::PinnedRenderer()};
  void SetUp() override { view.Bitmap.SetSize(200, 150); }
};

TEST_F(UpdateLayer, CarriesTheRecipeIntoTheLayer) {
  TTextSettings& s = options.Settings;
  // The trailing "\n" must survive as a trailing "\r", which makes an empty last line.
  s.Text = "Summer\n2006\n";
  s.FontSize = 12;
  s.FontStyle = {false, true, false};
  s.FontAlpha = 180;
  s.Align = {H::Right, V::Top};
  s.Smooth = false;
  s.ShadowAlpha = 90;
  TDFLayerText& layer = options.UpdateTextLayer(view);
  EXPECT_EQ(&layer, options.TextLayer());
  EXPECT_EQ(layer.Text, "Summer\r2006\r");  // the last line break gives an empty line
  EXPECT_EQ(layer.Font.Size, 12);
  EXPECT_EQ(layer.Font.Style, (TFontStyles{false, true, false}));
  EXPECT_EQ(layer.Font.Alpha, 180);
  EXPECT_EQ(layer.HorzAlign, kAlignRight);
  EXPECT_EQ(layer.VertAlign, kAlignTop);
  EXPECT_EQ(layer.AALevel, 0);
  // Shadow settings that were not set keep their defaults: on, offset 5 and blur 3.
  EXPECT_TRUE(layer.Shadow.Enabled);
  EXPECT_EQ(layer.Shadow.Alpha, 90);
  EXPECT_EQ(layer.Shadow.OffsetX, 5);
  EXPECT_EQ(layer.Shadow.BlurRadius, 3);
  EXPECT_EQ(layer.Bitmap.Width(), 200);
  EXPECT_EQ(layer.Bitmap.Height(), 150);
  // UpdateTextLayer draws the layer itself, so the redraw flag is already cleared and ink is
  // present.
  EXPECT_FALSE(layer.NeedsRedraw);
  EXPECT_GT(test::MaxAlpha(layer.Bitmap), 0);
  s.Align.Horz = H::Center;
  s.Smooth = true;
  // The layer is updated in place, so the reference taken before still sees the new alignment and
  // level.
  options.UpdateTextLayer(view);
  EXPECT_EQ(layer.HorzAlign, kAlignCenter);
  EXPECT_EQ(layer.AALevel, 4);
}

// A bitmap layer added after the text layer must not stay above it: the text layer is moved back
// to the last index.
TEST_F(UpdateLayer, ReusesItsLayerAndKeepsItOnTop) {
  view.Layers.Add<TBitmapLayer>();
  TDFLayerText* first = &options.UpdateTextLayer(view);
  view.Layers.Add<TBitmapLayer>();  // a frame layer added later
  TDFLayerText* second = &options.UpdateTextLayer(view);
  EXPECT_EQ(first, second);
  EXPECT_EQ(view.Layers.Count(), 3u);
  EXPECT_EQ(view.Layers.IndexOf(second), 2);
}

TEST_F(UpdateLayer, MakesANewLayerAfterTheViewWasCleared) {
  options.UpdateTextLayer(view);
  view.Layers.Clear();
  options.ForgetTextLayer();
  EXPECT_EQ(options.TextLayer(), nullptr);
  options.UpdateTextLayer(view);
  EXPECT_EQ(view.Layers.Count(), 1u);
  // Cleared without being told: the stale layer is not used either.
  view.Layers.Clear();
  view.Layers.Add<TBitmapLayer>();
  TDFLayerText& layer = options.UpdateTextLayer(view);
  EXPECT_EQ(view.Layers.Count(), 2u);
  EXPECT_EQ(view.Layers.IndexOf(&layer), 1);
}

// Size 100 is out of the list, so the layer is drawn and measured at 12 points rather than 100.
TEST_F(SettingsFile, FontSizeOutOfTheListIsDrawnAtTwelvePoints) {
  WriteRaw("[TextMain]\nFontSize=100\nText=Big\n");
  TTextOptions options(test::PinnedRenderer());
  options.LoadTextSettings(Reopen());
  TImageView view;
  view.Bitmap.SetSize(200, 150);
  const TDFLayerText& layer = options.UpdateTextLayer(view);
  EXPECT_EQ(layer.Font.Size, 12);
  const TTextLayout layout = LayoutCaption(layer, 200, 150, options.TextLayer()->Renderer());
  EXPECT_EQ(layout.LineHeight, 15 + 4);  // 16 pixels per em
}

}  // namespace
}  // namespace quillfen
