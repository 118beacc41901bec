/*
 * Compares rendered pictures with stored PNG files, or writes those files when
 * QUILLFEN_UPDATE_GOLDEN starts with 1. WritePng dumps the pixels as raw bytes into a temporary
 * file and has ImageMagick's convert turn them into a 32-bit PNG.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "support/test_support.h"

namespace quillfen::test {

void WritePng(const TBitmap32& image, const std::string& path) {
  TempDir dir;
  std::string bytes;
  for (std::size_t i = 0; i < image.PixelCount(); ++i) {
    const TColor32 c = image.Bits()[i];
    // Bytes go in red, green, blue, alpha order, the layout that convert's rgba: input reads at
    // depth 8.
    bytes += {static_cast<char>(RedOf(c)), static_cast<char>(GreenOf(c)),
              static_cast<char>(BlueOf(c)), static_cast<char>(AlphaOf(c))};
  }
  WriteFile(dir.File("raw.rgba"), bytes);
  const auto result = RunCommand(
      "convert -size " + std::to_string(image.Width()) + "x" + std::to_string(image.Height()) +
      " -depth 8 rgba:" + ShellQuote(dir.File("raw.rgba")) + " png32:" + ShellQuote(path));
  if (result.ExitCode != 0) throw std::runtime_error("convert failed: " + result.Output);
}

void ExpectGolden(const TBitmap32& image, const std::string& path) {
  if (const char* update = std::getenv("QUILLFEN_UPDATE_GOLDEN"); update && *update == '1') {
    WritePng(image, path);
    return;
  }
  const TBitmap32 expected = DecodeWithImageMagick(path);
  ASSERT_EQ(expected.Width(), image.Width()) << path;
  ASSERT_EQ(expected.Height(), image.Height()) << path;
  int differing = 0;
  for (std::size_t i = 0; i < image.PixelCount(); ++i)
    differing += image.Bits()[i] != expected.Bits()[i];
  EXPECT_EQ(differing, 0) << path << ": pixels differ from the expected image";
}

}  // namespace quillfen::test
