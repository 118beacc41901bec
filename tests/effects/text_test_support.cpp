#include "text_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// fontconfig 2.14 loses a few hundred bytes while it parses its configuration files, once per
// process; sanitizer builds of these tests should not report that as ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace quillfen::test {

std::shared_ptr<TTextRenderer> PinnedRenderer() {
  auto renderer = std::make_shared<TTextRenderer>();
  const struct {
    bool bold, italic;
    const char* file;
  } styles[] = {{false, false, "LiberationSans-Regular.ttf"},
                {true, false, "LiberationSans-Bold.ttf"},
                {false, true, "LiberationSans-Italic.ttf"},
                {true, true, "LiberationSans-BoldItalic.ttf"}};
  for (const auto& s : styles) {
    TFontRequest request{"Liberation Sans", 16, s.bold, s.italic, false};
    const std::filesystem::path path = renderer->FontFile(request);
    EXPECT_EQ(path.filename().string(), s.file) << "fonts-liberation is not installed";
    renderer->PinFont("Arial", s.bold, s.italic, path.string());
  }
  return renderer;
}

TInkBox InkBox(const TBitmap32& image) {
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
  int best = 0;
  for (std::size_t i = 0; i < image.PixelCount(); ++i)
    best = std::max<int>(best, AlphaOf(image.Bits()[i]));
  return best;
}

}  // namespace quillfen::test
