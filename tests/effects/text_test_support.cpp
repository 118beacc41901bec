/*
 * Builds the shared fixtures of the caption tests. PinnedRenderer asks a fresh renderer which file
 * it resolves for each of the four Liberation Sans styles and pins "Arial" in that style to that
 * file. GoldenCaptionFontMismatch walks the same table and returns the first reason the golden
 * caption images cannot be drawn. InkBox and MaxAlpha only read a bitmap's alpha channel.
 */
#include "text_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/golden_fonts.h"

// fontconfig 2.14 loses a few hundred bytes while it parses its configuration files, once per
// process; sanitizer builds of these tests should not report that as ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace quillfen::test {

namespace {

// One row per style: the bold and italic flags, and the file name fontconfig is expected to give
// for Liberation Sans in that style.
struct TLiberationStyle {
  bool Bold, Italic;
  const char* File;
};
constexpr TLiberationStyle kLiberationStyles[] = {{false, false, "LiberationSans-Regular.ttf"},
                                                  {true, false, "LiberationSans-Bold.ttf"},
                                                  {false, true, "LiberationSans-Italic.ttf"},
                                                  {true, true, "LiberationSans-BoldItalic.ttf"}};

// Callers compare only the file name of this path against the row, so the directory the fonts live
// in does not matter.
std::string LiberationFile(TTextRenderer& renderer, const TLiberationStyle& style) {
  return renderer.FontFile({"Liberation Sans", 16, style.Bold, style.Italic, false});
}

}  // namespace

std::shared_ptr<TTextRenderer> PinnedRenderer() {
  auto renderer = std::make_shared<TTextRenderer>();
  for (const auto& s : kLiberationStyles) {
    const std::filesystem::path path = LiberationFile(*renderer, s);
    // EXPECT rather than ASSERT, so a wrong file is still pinned, the loop goes on, and the test
    // fails at its end.
    EXPECT_EQ(path.filename().string(), s.File) << "fonts-liberation is not installed";
    renderer->PinFont("Arial", s.Bold, s.Italic, path.string());
  }
  return renderer;
}

std::string GoldenCaptionFontMismatch() {
  TTextRenderer renderer;
  for (const auto& s : kLiberationStyles) {
    const std::string file = LiberationFile(renderer, s);
    if (std::filesystem::path(file).filename() != s.File)
      return "fonts-liberation is not installed: fontconfig gives " + file + " for Liberation Sans";
    // The first non-empty reason is returned at once, and later styles are not checked.
    if (std::string why = GoldenFontMismatch(file); !why.empty()) return why;
  }
  return "";
}

TInkBox InkBox(const TBitmap32& image) {
  // The box starts inverted, so an image without ink keeps Right <= Left and Empty() is true. A
  // single inked pixel at (3,5) gives {3,5,4,6}.
  TInkBox box{image.Width(), image.Height(), 0, 0};
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (AlphaOf(image.Pixel(x, y)) > 0) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box;
}

int MaxAlpha(const TBitmap32& image) {
  // An image with no pixels returns 0.
  int best = 0;
  for (std::size_t i = 0; i < image.PixelCount(); ++i)
    best = std::max<int>(best, AlphaOf(image.Bits()[i]));
  return best;
}

}  // namespace quillfen::test
