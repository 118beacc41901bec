// The "Colours" setting on real photos: sRGB mode against LittleCMS's own transicc, keep mode's
// profile byte for byte through exiftool, drop mode as decoded, and sources without a profile
// (or with an sRGB or unusable one) giving the same file in every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "codec/jpeg_codec.h"
#include "colour/icc_jpeg.h"
#include "engine/render.h"
#include "engine/source_loader.h"
#include "formats/picture_loader.h"
#include "support/test_front_end.h"
#include "support/test_render.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

std::string Modern(const std::string& relative) { return test::TestData("modern/" + relative); }

void Load(test::TTestRender& ctx, const std::string& path, TColourMode mode) {
  test::NoMessagesExpected front;
  ctx.Recipe.Colours = mode;
  ctx.Load(path, front);
}

// The profile exiftool finds in a file.
std::string ExifToolProfile(const std::string& file) {
  return test::RunCommand("exiftool -b -ICC_Profile " + test::ShellQuote(file) + " 2>/dev/null")
      .Output;
}

// LittleCMS's own calculator (transicc) on every 97th pixel of `picture`: the pixels in sRGB,
// perceptual with black-point compensation, from the profile in `profileFile`.
std::vector<TColor32> TransiccSample(const TBitmap32& picture, const std::string& profileFile,
                                     const test::TempDir& dir) {
  std::string input;
  for (std::size_t i = 0; i < picture.PixelCount(); i += 97) {
    const TColor32 c = picture.Bits()[i];
    input += std::to_string(RedOf(c)) + " " + std::to_string(GreenOf(c)) + " " +
             std::to_string(BlueOf(c)) + "\n";
  }
  test::WriteFile(dir.File("pixels.txt"), input);
  const test::CommandResult run =
      test::RunCommand("transicc -i" + test::ShellQuote(profileFile) + " -o*sRGB -t0 -b < " +
                       test::ShellQuote(dir.File("pixels.txt")) + " 2>/dev/null");
  std::vector<TColor32> out;
  std::istringstream lines(run.Output);
  const auto level = [](double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  };
  for (std::string line; std::getline(lines, line);) {
    double r = 0, g = 0, b = 0;
    if (std::sscanf(line.c_str(), "R=%lf G=%lf B=%lf", &r, &g, &b) == 3)
      out.push_back(Color32(level(r), level(g), level(b)));
  }
  return out;
}

int LargestDifference(const TBitmap32& a, const TBitmap32& b) {
  int worst = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i)
    for (int shift : {0, 8, 16, 24})
      worst = std::max(worst, std::abs(static_cast<int>((a.Bits()[i] >> shift) & 0xFF) -
                                       static_cast<int>((b.Bits()[i] >> shift) & 0xFF)));
  return worst;
}

TEST(ColourModes, SrgbModeMatchesLittleCmsOwnTransformAndDropModeKeepsTheNumbers) {
  for (const char* file :
       {"icc/prism_pizza-rgb8-displayp3.jpg", "icc/prism_pizza-rgb8-adobergb.jpg",
        "webp/prism_pizza-rgb8-displayp3-vp8x.webp"}) {
    SCOPED_TRACE(file);
    test::TTestRender drop, srgb;
    Load(drop, Modern(file), TColourMode::Drop);
    Load(srgb, Modern(file), TColourMode::Srgb);

    // transicc converts the decoded numbers with the file's own profile.
    test::TempDir dir;
    test::WriteFile(dir.File("source.icc"), ExifToolProfile(Modern(file)));
    const std::vector<TColor32> reference =
        TransiccSample(drop.Source.Picture, dir.File("source.icc"), dir);
    ASSERT_EQ(reference.size(), (drop.Source.Picture.PixelCount() + 96) / 97);
    int worst = 0;
    for (std::size_t k = 0; k < reference.size(); ++k) {
      const TColor32 ours = srgb.Source.Picture.Bits()[k * 97];
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(static_cast<int>((ours >> shift) & 0xFF) -
                                         static_cast<int>((reference[k] >> shift) & 0xFF)));
    }
    EXPECT_LE(worst, 2);
    EXPECT_GT(LargestDifference(srgb.Source.Picture, drop.Source.Picture), 10)
        << "nothing was converted";
    EXPECT_TRUE(srgb.Source.ColourProfile.empty());

    // Drop mode: the decoded numbers, and no profile in the output.
    drop.Render(false);
    EXPECT_TRUE(ReadJpegIccProfile(drop.Result.Jpeg).empty());
  }
}

double MeanDifference(const TBitmap32& a, const TBitmap32& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i)
    for (int shift : {0, 8, 16})
      sum += std::abs(static_cast<int>((a.Bits()[i] >> shift) & 0xFF) -
                      static_cast<int>((b.Bits()[i] >> shift) & 0xFF));
  return sum / (3.0 * static_cast<double>(a.PixelCount()));
}

TEST(ColourModes, CmykInksConvertThroughTheirCmykProfileWithEitherCodec) {
  // The same photo as CMYK with a SWOP profile and as sRGB: managed, they look alike.
  test::TTestRender reference;
  Load(reference, Modern("icc/prism_pizza-rgb8-srgb.jpg"), TColourMode::Srgb);
  for (bool internal : {false, true}) {
    SCOPED_TRACE(internal ? "internal codec" : "library codec");
    test::TTestRender drop, srgb, keep;
    for (test::TTestRender* ctx : {&drop, &srgb, &keep}) ctx->Recipe.InternalJPG = internal;
    Load(drop, Modern("icc/prism_pizza-cmyk8-usswop.jpg"), TColourMode::Drop);
    Load(srgb, Modern("icc/prism_pizza-cmyk8-usswop.jpg"), TColourMode::Srgb);
    Load(keep, Modern("icc/prism_pizza-cmyk8-usswop.jpg"), TColourMode::Keep);
    const double managed = MeanDifference(srgb.Source.Picture, reference.Source.Picture);
    EXPECT_LT(managed, 6.0);
    EXPECT_LT(managed * 2, MeanDifference(drop.Source.Picture, reference.Source.Picture));
    EXPECT_EQ(AlphaOf(srgb.Source.Picture.Pixel(10, 10)), 255);
    // A CMYK profile cannot describe the RGB output: keep mode writes none.
    EXPECT_TRUE(keep.Source.ColourProfile.empty());
    EXPECT_TRUE(keep.Source.Picture.SamePixels(drop.Source.Picture));
  }
}

TEST(ColourModes, KeepModeWritesTheSourceProfileByteForByte) {
  // One APP2 chunk, and a 432 KB profile that takes seven.
  for (const char* file :
       {"icc/prism_pizza-rgb8-adobergb.jpg", "icc/sharp_expected_hilutite.jpg"}) {
    SCOPED_TRACE(file);
    test::TTestRender drop, keep;
    Load(drop, Modern(file), TColourMode::Drop);
    Load(keep, Modern(file), TColourMode::Keep);
    EXPECT_TRUE(keep.Source.Picture.SamePixels(drop.Source.Picture));
    keep.Recipe.Resize = true;
    keep.Recipe.ResizeWidth = keep.Recipe.ResizeHeight = 300;
    keep.Render(false);
    const std::string source = ExifToolProfile(Modern(file));
    ASSERT_GT(source.size(), 500u);
    EXPECT_TRUE(ExifToolProfile(keep.TempFileName()) == source);
  }
}

TEST(ColourModes, SourcesWithoutAUsableForeignProfileGiveTheSameFileInEveryMode) {
  const char* files[] = {
      "../exif/Canon_40D.jpg",                                         // no profile
      "icc/prism_pizza-rgb8-srgb.jpg",                                 // sRGB
      "heic/libheif_with-alpha-512x512.heic",                          // GIMP's sRGB, in HEIF
      "webp/mei_HTC_Desire.webp",                                      // sRGB, in WebP
      "icc/twelvemonkeys_cmm-exception-invalid-icc-profile-data.jpg",  // truncated profile
      "icc/twelvemonkeys_cco-illegalargument-rgb-coated-fogra27.jpg",  // CMYK profile, RGB data
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    std::vector<TJpegBytes> outputs;
    for (TColourMode mode : {TColourMode::Drop, TColourMode::Srgb, TColourMode::Keep}) {
      test::TTestRender ctx;
      Load(ctx, Modern(file), mode);
      ctx.Recipe.Resize = true;
      ctx.Recipe.ResizeWidth = ctx.Recipe.ResizeHeight = 300;
      ctx.Render(true);
      outputs.push_back(ctx.Result.Jpeg);
    }
    EXPECT_TRUE(outputs[1] == outputs[0]);
    EXPECT_TRUE(outputs[2] == outputs[0]);
  }
}

TEST(ColourModes, TheSizeLimitCountsTheProfile) {
  // A lossless JPEG XL photo with a 2.9 KB display profile, kept, at 50 KB.
  test::TTestRender ctx;
  Load(ctx, Modern("jxl/conformance_patches_lossless.jxl"), TColourMode::Keep);
  ASSERT_GT(ctx.Source.ColourProfile.size(), 2800u);
  ctx.Recipe.Resize = true;
  ctx.Recipe.ResizeWidth = ctx.Recipe.ResizeHeight = 800;
  ctx.Recipe.Reduce = true;
  ctx.Recipe.ReduceToKB = 50;
  ctx.Render(false);
  EXPECT_LE(ctx.Result.Jpeg.size(), 50u * 1024);
  EXPECT_EQ(ReadJpegIccProfile(ctx.Result.Jpeg), ctx.Source.ColourProfile);
  // Without the profile the same limit allows a quality at least as high.
  const int withProfile = ctx.Recipe.JPGQual;
  ctx.Source.ColourProfile.clear();
  ctx.Render(false);
  EXPECT_GE(ctx.Recipe.JPGQual, withProfile);
  EXPECT_LE(ctx.Result.Jpeg.size(), 50u * 1024);
}

}  // namespace
}  // namespace quillfen
