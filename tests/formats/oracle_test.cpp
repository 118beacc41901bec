// Our decoders against ImageMagick on every file of the shared BMP, PNG, TIFF and PSD
// collections that ImageMagick reads: the same size, the same pixels where the picture is
// opaque, and the rule of TRule below where it is not or where a colour conversion is
// involved. The files left out are listed with their reasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/picture_loader.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// Files left out of the comparison, and why. Files ImageMagick cannot read at all are left
// out as the test finds them.
const char* const kUnscaledFields =
    "colour or alpha bit fields of widths other than 8 bits: ours are scaled to the full 0..255 "
    "range (a full field gives 255), ImageMagick's are not (a full 4-bit field gives 240, a "
    "full 11-bit one 254)";
const char* const kRleSkips =
    "RLE delta codes skip pixels: ours leave them transparent (they then take the background "
    "colour), ImageMagick paints them with colour 0";
const std::map<std::string, std::string> kExcluded = {
    {"psd/devil_rgb8.psd", "ImageMagick cannot read it; checked in psd_test.cpp"},
    {"bmp/q/pal8os2v2.bmp",
     "ImageMagick misreads this OS/2 2.x header; checked against pal8.bmp in bmp_test.cpp"},
    {"bmp/q/pal4rletrns.bmp", kRleSkips},
    {"bmp/q/pal8rletrns.bmp", kRleSkips},
    {"bmp/q/rgb32fakealpha.bmp",
     "a plain 32-bit BMP has no alpha: ours is opaque, ImageMagick takes the unused byte as "
     "alpha"},
    {"bmp/q/rgb16-231.bmp", kUnscaledFields},
    {"bmp/q/rgb16-3103.bmp", kUnscaledFields},
    {"bmp/q/rgb32-111110.bmp", kUnscaledFields},
    {"bmp/q/rgb32-7187.bmp", kUnscaledFields},
    {"bmp/q/rgba16-1924.bmp", kUnscaledFields},
    {"bmp/q/rgba16-4444.bmp", kUnscaledFields},
    {"bmp/q/rgba16-5551.bmp", kUnscaledFields},
    {"bmp/q/rgba32-1010102.bmp", kUnscaledFields},
    {"bmp/q/rgba32-61754.bmp", kUnscaledFields},
    {"bmp/q/rgba32-81284.bmp", kUnscaledFields},
};

// How a file's pixels are compared.
enum class TRule {
  // Opaque pixels equal exactly. Where alpha is below 255, alpha is equal and each colour
  // premultiplied by alpha (c * a / 255) is within 1: straight colours of nearly transparent
  // pixels carry little information and round differently after premultiplied decoding.
  Exact,
  // 16-bit samples: ours are scaled to 8 bits with rounding ((v + 128) / 257), ImageMagick's
  // sometimes truncate: every channel within 1.
  Within1,
  // A colour conversion (CMYK to RGB) rounds differently from ImageMagick's: within 2.
  Conversion,
  // Lab to sRGB: ours is LittleCMS's D50 conversion (the TIFF Lab cases of tiff_test.cpp
  // check it against tificc), ImageMagick's is its own. This file's pixels are saturated
  // primaries at or beyond the sRGB gamut's edge, which the two clip differently: up to 18.
  LabGamut,
};
const std::map<std::string, TRule> kRules = {
    {"psd/oiio_psd_rgb_16.psd", TRule::Within1},
    {"psd/psdtools_4x4_16bit_grayscale.psd", TRule::Within1},
    {"tiff/pillow_16bit.MM.deflate.tif", TRule::Within1},
    {"tiff/pillow_tiff_16bit_RGB.tiff", TRule::Within1},
    {"tiff/pillow_tiff_16bit_RGBa.tiff", TRule::Within1},
    {"tiff/devil_rgb64.tif", TRule::Within1},
    // 16-bit colour map entries, reduced to 8 bits by libtiff.
    {"tiff/pillow_multipage-mmap.tiff", TRule::Within1},
    {"tiff/pillow_tiff_strip_cmyk_jpeg.tif", TRule::Conversion},
    {"psd/devil_cmyk.psd", TRule::Conversion},
    // 32-bit float channels, scaled to 8 bits with rounding.
    {"psd/psdtools_32bit.psd", TRule::Within1},
    {"psd/psdtools_4x4_8bit_lab.psd", TRule::LabGamut},
};

std::vector<std::string> OracleFiles() {
  std::vector<std::string> files;
  const auto add = [&](const std::string& folder, auto keep) {
    for (std::string& file : test::TestDataFiles(folder, keep)) files.push_back(std::move(file));
  };
  add("bmp/g", [](const std::string&) { return true; });
  add("bmp/q", [](const std::string&) { return true; });
  add("bmp/x", [](const std::string&) { return true; });
  add("png", [](const std::string& n) { return n.ends_with(".png") && n[0] != 'x'; });
  add("tiff", [](const std::string&) { return true; });
  add("psd", [](const std::string&) { return true; });
  std::sort(files.begin(), files.end());
  return files;
}

// ImageMagick takes a PNG whose gAMA chunk says 1.0 for linear light and converts it to sRGB
// on output, while our decoder leaves gamma alone as the file stores it; for PNG files the
// oracle is therefore told that the samples are sRGB already ("-set colorspace sRGB"), which
// leaves them as stored.
TBitmap32 DecodePngAsStored(const std::string& path, int width, int height) {
  const auto result = test::RunCommand("{ convert " + test::ShellQuote(path + "[0]") +
                                       " -set colorspace sRGB -depth 8 rgba:- 2>/dev/null; }");
  if (result.ExitCode != 0 || result.Output.size() != static_cast<std::size_t>(width) * height * 4)
    throw std::runtime_error("convert failed: " + path);
  TBitmap32 image(width, height);
  for (std::size_t i = 0; i < image.PixelCount(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(result.Output.data()) + i * 4;
    image.Bits()[i] = Color32(p[0], p[1], p[2], p[3]);
  }
  return image;
}

int Premultiplied(std::uint8_t c, std::uint8_t a) { return (c * a + 127) / 255; }

class OracleTest : public testing::TestWithParam<std::string> {};

TEST_P(OracleTest, MatchesImageMagick) {
  const std::string& file = GetParam();
  if (kExcluded.count(file)) GTEST_SKIP() << kExcluded.at(file);
  const std::string path = test::TestData(file);
  TBitmap32 theirs;
  try {
    theirs = test::DecodeWithImageMagick(path);
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "ImageMagick cannot read it";
  }
  TBitmap32 ours;
  LoadPicture(path, ours);
  if (file.starts_with("png/")) theirs = DecodePngAsStored(path, theirs.Width(), theirs.Height());
  ASSERT_EQ(ours.Width(), theirs.Width());
  ASSERT_EQ(ours.Height(), theirs.Height());
  TRule rule = kRules.count(file) ? kRules.at(file) : TRule::Exact;
  if (file.starts_with("png/") && file.ends_with("16.png")) rule = TRule::Within1;
  const int tolerance = rule == TRule::LabGamut     ? 20
                        : rule == TRule::Conversion ? 2
                        : rule == TRule::Within1    ? 1
                                                    : 0;
  int mismatches = 0;
  for (int y = 0; y < ours.Height() && mismatches < 5; ++y) {
    for (int x = 0; x < ours.Width() && mismatches < 5; ++x) {
      const TColor32 o = ours.Pixel(x, y), t = theirs.Pixel(x, y);
      const std::uint8_t a = AlphaOf(t);
      bool same = std::abs(AlphaOf(o) - a) <= tolerance;
      const auto channels = {std::pair{RedOf(o), RedOf(t)}, std::pair{GreenOf(o), GreenOf(t)},
                             std::pair{BlueOf(o), BlueOf(t)}};
      for (auto [oc, tc] : channels) {
        if (a == 255)
          same = same && std::abs(oc - tc) <= tolerance;
        else
          same = same && std::abs(Premultiplied(oc, a) - Premultiplied(tc, a)) <= 1 + tolerance;
      }
      if (!same) {
        ++mismatches;
        ADD_FAILURE() << file << " pixel (" << x << ", " << y << "): ours " << std::hex << o
                      << ", ImageMagick " << t;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SharedTestData, OracleTest, testing::ValuesIn(OracleFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return test::ParamName(info.param);
                         });

}  // namespace
}  // namespace quillfen
