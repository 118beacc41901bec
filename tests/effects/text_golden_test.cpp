// The caption merged into a 200 x 150 picture, compared pixel for pixel with expected
// images in tests/effects/golden/text_<horizontal><vertical>_<plain|shadow>.png.
//
// What the expected images show (each was looked at when it was made, and again when lines
// came to be measured on the raster they are drawn on): a picture running from dark blue at
// the top left to yellow-green at the bottom right, with the two-line caption "Quillfen" /
// "2026" in white bold 16-point Arial (Liberation Sans) at 5 pixels from the chosen edges:
// left, centre or right, and top, middle or bottom. The letters are unhinted and drawn at
// exactly 21 pixels per em at every supersampling level, a shade smaller and softer than
// before. The "plain" images have no shadow; the "shadow" images have a soft black shadow at
// opacity 200, 5 pixels to the right and 9 pixels lower for top alignment (4 rows of the
// shadow block's margin), about 7 for middle and 5 for bottom, while right- and
// centre-aligned text stands 5 pixels further left than in the plain images. The shadow's
// blur fades out on every side: the shadow block no longer cuts it (right-aligned shadows
// used to end in a straight edge 5 pixels from the picture's edge); only the picture's own
// edge does, so at the right the last few pixels of the fade are missing. Under the shadow the
// merged picture is partly transparent (the plain blend mixes alpha like a colour; a JPEG
// drops it), so a viewer that shows alpha draws the shadow lighter than it will be in the
// output.
//
// The pixels depend on the font file and on the rasteriser: they were made with Liberation
// Sans from fonts-liberation 1:1.07.4-11, FreeType 2.12.1 and HarfBuzz 6.0.0 (Debian 12), and
// the test pins those files by name, so fontconfig's choice for "Arial" cannot change them.
// Where fontconfig finds another version of them under that name, the test is skipped.
// To make them again after an intended change: QUILLFEN_UPDATE_GOLDEN=1 text_tests, then
// look at them.
#include <gtest/gtest.h>

#include "effects/text_layer.h"
#include "support/golden.h"
#include "support/test_support.h"
#include "text_test_support.h"

namespace quillfen {
namespace {

TBitmap32 Background() {
  TBitmap32 image(200, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      image.SetPixel(x, y,
                     Color32(static_cast<std::uint8_t>(x * 255 / 199),
                             static_cast<std::uint8_t>(y * 255 / 149), 96));
  return image;
}

struct GoldenCase {
  std::uint8_t Horz, Vert;
  bool Shadow;
  std::string Name() const {
    const char* h = Horz == kAlignLeft ? "l" : (Horz == kAlignRight ? "r" : "c");
    const char* v = Vert == kAlignTop ? "t" : (Vert == kAlignBottom ? "b" : "m");
    return std::string("text_") + h + v + (Shadow ? "_shadow" : "_plain");
  }
};

class TextGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(TextGolden, MergedPictureMatchesTheExpectedImage) {
  const GoldenCase c = GetParam();
  TImageView view;
  view.Bitmap = Background();
  if (const std::string why = test::GoldenCaptionFontMismatch(); !why.empty()) GTEST_SKIP() << why;
  auto& layer = view.Layers.Add<TDFLayerText>(test::PinnedRenderer());
  layer.Location = {0, 0, 200, 150};
  layer.Text = "Quillfen\r2026";
  layer.HorzAlign = c.Horz;
  layer.VertAlign = c.Vert;
  layer.OffsetX = 5;
  layer.OffsetY = 5;
  layer.Shadow = {c.Shadow, 0xFF000000, 5, 5, 200, 3};
  layer.NeedsRedraw = true;
  layer.Redraw();
  const TBitmap32 merged = MergeLayers(view);

  test::ExpectGolden(merged, test::TestSource("effects/golden/" + c.Name() + ".png"));
}

std::vector<GoldenCase> AllCases() {
  std::vector<GoldenCase> cases;
  for (std::uint8_t v : {kAlignTop, kAlignMiddle, kAlignBottom})
    for (std::uint8_t h : {kAlignLeft, kAlignCenter, kAlignRight})
      for (bool shadow : {false, true}) cases.push_back({h, v, shadow});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EachAlignment, TextGolden, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace quillfen
