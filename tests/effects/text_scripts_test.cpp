// Captions in every script: bidirectional order, Arabic joining, colour emoji, styles a
// family lacks, and control characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "effects/text_bidi.h"
#include "effects/text_layer.h"
#include "support/golden.h"
#include "support/golden_fonts.h"
#include "support/test_support.h"
#include "text_test_support.h"

namespace quillfen {
namespace {

// The clusters (code point indices) of all glyphs of a line, left to right on the page.
std::vector<std::size_t> VisualClusters(TTextRenderer& r, const std::string& text) {
  std::vector<std::size_t> clusters;
  for (const TShapedRunInfo& run : r.ShapedRuns({"Arial", 16}, text))
    clusters.insert(clusters.end(), run.Clusters.begin(), run.Clusters.end());
  return clusters;
}

TEST(TextBidi, RunsComeInVisualOrder) {
  using V = std::vector<std::size_t>;
  auto r = test::PinnedRenderer();
  // A Hebrew line reads from the right: its last letter is the leftmost glyph.
  EXPECT_EQ(VisualClusters(*r, "שלום עולם"), (V{8, 7, 6, 5, 4, 3, 2, 1, 0}));
  // A Latin line with a Hebrew word at its end: the word's letters reversed in place.
  EXPECT_EQ(VisualClusters(*r, "Tel Aviv 2024 שלום"),
            (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 16, 15, 14}));
  // Digits inside a right-to-left line keep their own left-to-right order.
  EXPECT_EQ(VisualClusters(*r, "שנת 2024"), (V{4, 5, 6, 7, 3, 2, 1, 0}));

  const std::vector<TShapedRunInfo> runs = r->ShapedRuns({"Arial", 16}, "Tel Aviv 2024 שלום");
  ASSERT_FALSE(runs.empty());
  EXPECT_FALSE(runs.front().RightToLeft);
  EXPECT_EQ(runs.front().Script, "Latn");
  EXPECT_TRUE(runs.back().RightToLeft);
  EXPECT_EQ(runs.back().Script, "Hebr");
}

TEST(TextBidi, ItemisationSplitsByLevelScriptAndFace) {
  const std::u32string line = U"ab \u05D0\u05D1 cd";
  // One face: the Hebrew word is the one right-to-left run, between Latin ones; the blank
  // after it takes its script (the letter before it) but the line's direction.
  std::vector<TTextRun> runs = ItemiseLine(line, {});
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[1].Start, 3u);
  EXPECT_EQ(runs[1].End, 5u);
  EXPECT_TRUE(runs[1].RightToLeft);
  EXPECT_EQ(
      std::count_if(runs.begin(), runs.end(), [](const TTextRun& t) { return t.RightToLeft; }), 1);
  EXPECT_FALSE(runs[2].RightToLeft);
  EXPECT_EQ(runs[2].Script, runs[1].Script);
  // A face change inside the first word cuts it.
  runs = ItemiseLine(line, {0, 1, 1, 1, 1, 1, 1, 1});
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].End, 1u);
  EXPECT_EQ(runs[1].Face, 1);
  EXPECT_TRUE(ItemiseLine(U"", {}).empty());
  // A right-to-left line of two words: the second word stands leftmost.
  runs = ItemiseLine(U"\u05D0\u05D1 \u05D2\u05D3 12", {});
  ASSERT_FALSE(runs.empty());
  EXPECT_FALSE(runs.front().RightToLeft);  // the number, leftmost, left to right
  EXPECT_EQ(runs.front().Start, 6u);
}

TEST(TextBidi, ArabicLettersJoin) {
  auto r = test::PinnedRenderer();
  const std::string word = "مرحبا";  // meem, reh, hah, beh, alef
  const std::vector<TShapedRunInfo> runs = r->ShapedRuns({"Arial", 16}, word);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].RightToLeft);
  EXPECT_EQ(runs[0].Script, "Arab");
  ASSERT_EQ(runs[0].Glyphs.size(), 5u);
  // Every letter of the word takes a joined form, never the form it has alone.
  const std::u32string letters = DecodeUtf8(word);
  for (std::size_t i = 0; i < runs[0].Glyphs.size(); ++i) {
    const std::size_t cluster = runs[0].Clusters[i];
    const std::string alone = word.substr(2 * cluster, 2);  // each letter is two bytes
    ASSERT_EQ(DecodeUtf8(alone), std::u32string(1, letters[cluster]));
    const auto isolated = r->ShapedRuns({"Arial", 16}, alone);
    ASSERT_EQ(isolated.size(), 1u);
    EXPECT_NE(runs[0].Glyphs[i], isolated[0].Glyphs[0]) << "letter " << cluster;
  }
}

// The golden picture of two bidirectional lines and an Arabic one.
//
// What tests/effects/golden/text_bidi.png shows (looked at when it was made): on a mid-grey
// 260 x 90 picture, three lines of white 16-point text at the top left, 5 pixels in, no
// shadow. The first reads "Tel Aviv 2024" followed by the Hebrew word shalom, drawn from
// right to left with the letter shin at its right end and the final mem at its left, next
// to the number. The second is the Hebrew "shalom olam": the word shalom stands at the
// right, olam at the left, each read from the right. The third is the Arabic "marhaba"
// with its letters joined into one word, meem at the right end. The Hebrew and Arabic
// letters come from DejaVu Sans (the fallback face for letters Liberation Sans lacks), the
// Latin ones from Liberation Sans. Where fontconfig gives other faces or other versions of
// them, the test is skipped.
TEST(TextBidi, GoldenPictureShowsVisualOrder) {
  if (const std::string why = test::GoldenCaptionFontMismatch(); !why.empty()) GTEST_SKIP() << why;
  const auto renderer = test::PinnedRenderer();
  const char* const lines[] = {"Tel Aviv 2024 שלום", "שלום עולם", "مرحبا"};
  std::vector<std::string> files;
  for (const char* line : lines)
    for (const TShapedRunInfo& run : renderer->ShapedRuns({"Arial", 16}, line))
      files.push_back(run.FontFile);
  if (const std::string why = test::GoldenFontMismatch(files); !why.empty()) GTEST_SKIP() << why;

  TImageView view;
  view.Bitmap.SetSize(260, 90);
  view.Bitmap.Clear(0xFF808080);
  auto& layer = view.Layers.Add<TDFLayerText>(renderer);
  layer.Location = {0, 0, 260, 90};
  layer.Text = std::string(lines[0]) + "\r" + lines[1] + "\r" + lines[2];
  layer.Font.Style = {};
  layer.OffsetX = layer.OffsetY = 5;
  layer.NeedsRedraw = true;
  layer.Redraw();
  test::ExpectGolden(MergeLayers(view), test::TestSource("effects/golden/text_bidi.png"));
}

bool HasColorEmojiFont(TTextRenderer& r) {
  for (const TShapedRunInfo& run : r.ShapedRuns({"Arial", 16}, "\xF0\x9F\x98\x80"))
    if (run.FontFile.find("NotoColorEmoji") != std::string::npos) return true;
  return false;
}

// Pixels whose colour is far from grey: the emoji's own colours.
int ColourfulPixels(const TBitmap32& image) {
  int n = 0;
  for (std::size_t i = 0; i < image.PixelCount(); ++i) {
    const TColor32 p = image.Bits()[i];
    if (AlphaOf(p) < 128) continue;
    const int r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
    n += std::max({r, g, b}) - std::min({r, g, b}) > 80;
  }
  return n;
}

TEST(TextEmoji, DrawnInColourWithAMonochromeShadow) {
  auto r = test::PinnedRenderer();
  if (!HasColorEmojiFont(*r)) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
  for (int level : {0, 4}) {
    TImageView view;
    view.Bitmap.SetSize(200, 80);
    auto& layer = view.Layers.Add<TDFLayerText>(r);
    layer.Location = {0, 0, 200, 80};
    layer.Text = "Fun \xF0\x9F\x98\x80\xF0\x9F\x8E\x89";  // grinning face, party popper
    layer.AALevel = level;
    layer.Font.Color = 0xFFFFFFFF;
    layer.NeedsRedraw = true;
    layer.Redraw();
    EXPECT_GT(ColourfulPixels(layer.Bitmap), 100) << "level " << level;
    // The emoji take the room of their advance, like any glyph.
    const TTextLayout layout = LayoutCaption(layer, 200, 80, *r);
    const test::TInkBox ink = test::InkBox(layer.Bitmap);
    EXPECT_LE(ink.Right, layout.Text.X + layout.Text.Width);
    EXPECT_GT(ink.Right, layout.Text.X + layout.LineWidths[0] - 6);

    // The shadow alone: the emoji's shape in the shadow's colour, no colour of its own.
    layer.Font.Alpha = 0;
    layer.Shadow = {true, 0xFF000000, 3, 3, 255, 0};
    layer.NeedsRedraw = true;
    layer.Redraw();
    EXPECT_EQ(ColourfulPixels(layer.Bitmap), 0);
    EXPECT_GT(test::MaxAlpha(layer.Bitmap), 200);
  }
}

// Colour emoji are decoded from their strike once for the process: the pictures of a run, and
// its workers at the same time, draw the same glyphs from the one cache, and draw them as the
// first decode did.
TEST(TextEmoji, ColourGlyphsAreDecodedOnceForAllPicturesAndWorkers) {
  auto first = test::PinnedRenderer();
  if (!HasColorEmojiFont(*first)) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
  const auto draw = [](const std::shared_ptr<TTextRenderer>& r, const std::string& text) {
    TImageView view;
    view.Bitmap.SetSize(240, 80);
    auto& layer = view.Layers.Add<TDFLayerText>(r);
    layer.Location = {0, 0, 240, 80};
    layer.Text = text;
    layer.Font.Color = 0xFFFFFFFF;
    layer.NeedsRedraw = true;
    layer.Redraw();
    return layer.Bitmap;
  };
  // Emoji no other test draws at this size, so that their first decode happens here.
  const std::string text =
      "\xF0\x9F\xA6\x94\xF0\x9F\xA6\x94\xF0\x9F\xA6\x94\xF0\x9F\xA7\x80";  // 3 hedgehogs, cheese
  const std::uint64_t before = DecodedColourGlyphs();
  const TBitmap32 once = draw(first, text);
  const std::uint64_t decoded = DecodedColourGlyphs() - before;
  EXPECT_GE(decoded, 1u);
  EXPECT_LE(decoded, 2u);  // two distinct glyphs, whatever their count and the passes over them
  EXPECT_GT(ColourfulPixels(once), 100);
  // Another picture, and two workers with renderers of their own at the same time.
  TBitmap32 again = draw(first, text), left, right;
  {
    std::jthread a([&] { left = draw(test::PinnedRenderer(), text); });
    std::jthread b([&] { right = draw(test::PinnedRenderer(), text); });
  }
  EXPECT_EQ(DecodedColourGlyphs() - before, decoded);
  for (const TBitmap32* other : {&again, &left, &right}) {
    ASSERT_EQ(other->Width(), once.Width());
    EXPECT_TRUE(std::equal(once.Bits(), once.Bits() + once.PixelCount(), other->Bits()));
  }
}

// A family whose file has no bold or italic face is emboldened or slanted by FreeType, and
// the room it takes grows with it.
TEST(TextStyles, MissingBoldAndItalicAreMadeUp) {
  auto r = std::make_shared<TTextRenderer>();
  const std::string regular = r->FontFile({"Liberation Sans", 16});
  for (bool bold : {false, true})
    for (bool italic : {false, true}) r->PinFont("Plain Only", bold, italic, regular);
  auto draw = [&](bool bold, bool italic) {
    TImageView view;
    view.Bitmap.SetSize(200, 60);
    auto& layer = view.Layers.Add<TDFLayerText>(r);
    layer.Location = {0, 0, 200, 60};
    layer.Text = "Illinois";
    layer.Font.Name = "Plain Only";
    layer.Font.Style = {bold, italic, false};
    layer.NeedsRedraw = true;
    layer.Redraw();
    return layer.Bitmap;
  };
  auto area = [](const TBitmap32& b) {
    long sum = 0;
    for (std::size_t i = 0; i < b.PixelCount(); ++i) sum += AlphaOf(b.Bits()[i]);
    return sum;
  };
  const TBitmap32 plain = draw(false, false), bold = draw(true, false), italic = draw(false, true);
  EXPECT_GT(area(bold), area(plain) * 12 / 10);
  EXPECT_GT(test::InkBox(bold).Right, test::InkBox(plain).Right);
  // The slant moves the tops of the letters to the right, their feet hardly.
  const test::TInkBox p = test::InkBox(plain), i = test::InkBox(italic);
  EXPECT_GT(i.Right, p.Right + 1);
  EXPECT_NEAR(area(italic), area(plain), area(plain) / 20);
  EXPECT_FALSE(draw(true, true).SamePixels(bold));
}

TEST(TextControls, ControlCharactersAreNotDrawnAndATabIsABlank) {
  auto r = test::PinnedRenderer();
  auto draw = [&](const std::string& text) {
    TImageView view;
    view.Bitmap.SetSize(200, 40);
    auto& layer = view.Layers.Add<TDFLayerText>(r);
    layer.Location = {0, 0, 200, 40};
    layer.Text = text;
    layer.NeedsRedraw = true;
    layer.Redraw();
    return layer.Bitmap;
  };
  EXPECT_TRUE(draw("a\tb").SamePixels(draw("a b")));
  EXPECT_TRUE(draw(std::string("a\x01\x1B\x7F\nb")).SamePixels(draw("ab")));
  EXPECT_TRUE(draw("a\xC2\x85"
                   "b")
                  .SamePixels(draw("ab")));  // U+0085, a C1 control
  EXPECT_EQ(test::MaxAlpha(draw("\t\x02")), 0);
}

}  // namespace
}  // namespace quillfen
