// Captions of random text, font, size, style, placement and shadow on random picture sizes
// (from 1 x 1, and captions far bigger than the picture): drawing never fails, the layer keeps
// the picture's size, and drawing only what can reach the picture gives exactly the pixels
// of drawing the whole blocks. Run under the sanitizers (-DQUILLFEN_SANITIZE=ON) to check
// that no access leaves its image.
#include <gtest/gtest.h>

#include <random>

#include "effects/text_layer.h"
#include "text_test_support.h"

namespace quillfen {
namespace {

std::string RandomCaption(std::mt19937& rng) {
  static const char* const pieces[] = {
      "Summer",
      " ",
      "2006",
      "\r",
      "Zoë",
      "Привет",
      "Γειά σου",
      "漢字",
      "ქართ",
      "\xF0\x9F\x98\x80",
      "\xFF\xFE",
      "\xE2\x82",
      "\t",
      "W",
      "g",
      "\u0301",
      "שלום",
      "مرحبا",
      "\u200B",
      "  ",
      "a very long line of caption text that will not fit into a small picture at all"};
  std::uniform_int_distribution<int> count(0, 12);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::string text;
  for (int n = count(rng); n > 0; --n) text += pieces[pick(rng)];
  return text;
}

TEST(TextRandom, HundredCaptionsStayInBoundsAndMatchTheWholeBlockDrawing) {
  std::mt19937 rng(20061215);
  auto renderer = test::PinnedRenderer();
  const char* const fonts[] = {"Arial", "DejaVu Sans",     "Liberation Serif", "No Such Font",
                               "",      "DejaVu Sans Mono"};
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int withInk = 0;
  for (int i = 0; i < 100; ++i) {
    const int w = i == 0 ? 1 : uniform(1, 240);
    const int h = i == 0 ? 1 : uniform(1, 180);
    TImageView view;
    view.Bitmap.SetSize(w, h);
    auto& layer = view.Layers.Add<TDFLayerText>(renderer);
    layer.Location = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    layer.Text = RandomCaption(rng);
    layer.Font.Name = fonts[uniform(0, std::size(fonts) - 1)];
    // Mostly sizes of the size list; every tenth caption far bigger than its picture.
    layer.Font.Size = i % 10 == 3 ? uniform(100, 250) : uniform(-2, 72);
    layer.Font.Style = {uniform(0, 1) == 1, uniform(0, 1) == 1, uniform(0, 1) == 1};
    layer.Font.Color = static_cast<TColor32>(rng());
    layer.Font.Alpha = static_cast<std::uint8_t>(uniform(0, 255));
    layer.HorzAlign = static_cast<std::uint8_t>(uniform(0, 3));
    layer.VertAlign = static_cast<std::uint8_t>(uniform(0, 3));
    layer.OffsetX = uniform(-300, 300);
    layer.OffsetY = uniform(-300, 300);
    layer.AALevel = uniform(-1, 5);
    layer.Shadow = {uniform(0, 1) == 1,
                    static_cast<TColor32>(rng()),
                    uniform(-20, 20),
                    uniform(-20, 20),
                    static_cast<std::uint8_t>(uniform(0, 255)),
                    uniform(0, 4)};
    SCOPED_TRACE("caption " + std::to_string(i) + " on " + std::to_string(w) + "x" +
                 std::to_string(h) + " size " + std::to_string(layer.Font.Size));

    layer.NeedsRedraw = true;
    ASSERT_NO_THROW(layer.Redraw());
    ASSERT_EQ(layer.Bitmap.Width(), w);
    ASSERT_EQ(layer.Bitmap.Height(), h);
    const TBitmap32 clipped = layer.Bitmap;
    withInk += test::MaxAlpha(clipped) > 0;

    layer.NeedsRedraw = true;
    ASSERT_NO_THROW(layer.RedrawUnclipped());
    ASSERT_TRUE(layer.Bitmap.SamePixels(clipped));
    const TBitmap32 merged = MergeLayers(view);
    ASSERT_EQ(merged.Width(), w);
    ASSERT_EQ(merged.Height(), h);
  }
  EXPECT_GT(withInk, 10);  // many captions show something of themselves
}

}  // namespace
}  // namespace quillfen
