// BMP variants that ImageMagick reads differently or not at all: bmpsuite's "questionable"
// files show the same picture as a good one in another layout, so our decodes must agree.
#include <gtest/gtest.h>

#include "formats/picture_loader.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

struct TSamePicture {
  const char* File;
  const char* Reference;
};

class BmpLayoutTest : public testing::TestWithParam<TSamePicture> {};

TEST_P(BmpLayoutTest, ShowsTheSamePictureAsItsReference) {
  TBitmap32 picture, reference;
  LoadPicture(test::TestData(GetParam().File), picture);
  LoadPicture(test::TestData(GetParam().Reference), reference);
  EXPECT_TRUE(picture.SamePixels(reference));
}

INSTANTIATE_TEST_SUITE_P(
    Bmpsuite, BmpLayoutTest,
    testing::Values(
        // OS/2 2.x headers of every length (ImageMagick gets two of them wrong).
        TSamePicture{"bmp/q/pal8os2v2.bmp", "bmp/g/pal8.bmp"},
        TSamePicture{"bmp/q/pal8os2v2-sz.bmp", "bmp/g/pal8.bmp"},
        TSamePicture{"bmp/q/pal8os2v2-40sz.bmp", "bmp/g/pal8.bmp"},
        TSamePicture{"bmp/q/pal8os2v2-16.bmp", "bmp/g/pal8.bmp"},
        // OS/2 1.x headers with odd sizes and palettes.
        TSamePicture{"bmp/q/pal8os2-hs.bmp", "bmp/g/pal8.bmp"},
        TSamePicture{"bmp/q/pal8os2-sz.bmp", "bmp/g/pal8.bmp"},
        TSamePicture{"bmp/q/pal8os2sp.bmp", "bmp/g/pal8.bmp"},
        // A palette claiming more than 256 colours; pixels after a gap.
        TSamePicture{"bmp/q/pal8oversizepal.bmp", "bmp/g/pal8.bmp"},
        TSamePicture{"bmp/q/pal8offs.bmp", "bmp/g/pal8.bmp"},
        // 32-bit pixels: other channel orders, masks in short headers, a palette to ignore,
        // and a "fake" alpha byte that BI_RGB pixels do not have.
        TSamePicture{"bmp/q/rgb32-xbgr.bmp", "bmp/g/rgb24.bmp"},
        TSamePicture{"bmp/q/rgb32h52.bmp", "bmp/g/rgb24.bmp"},
        TSamePicture{"bmp/q/rgb32fakealpha.bmp", "bmp/g/rgb24.bmp"},
        TSamePicture{"bmp/q/rgb24largepal.bmp", "bmp/g/rgb24.bmp"},
        // Alpha through bit fields in three header layouts.
        TSamePicture{"bmp/q/rgba32-2.bmp", "bmp/q/rgba32-1.bmp"},
        TSamePicture{"bmp/q/rgba32abf.bmp", "bmp/q/rgba32-1.bmp"},
        TSamePicture{"bmp/q/rgba32h56.bmp", "bmp/q/rgba32-1.bmp"}),
    [](const testing::TestParamInfo<TSamePicture>& info) {
      std::string name = info.param.File;
      name = name.substr(name.rfind('/') + 1);
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(BmpDecoder, KeepsStraightAlphaFromBitFields) {
  TBitmap32 picture;
  LoadPicture(test::TestData("bmp/q/rgba32-1.bmp"), picture);
  const TBitmap32 theirs = test::DecodeWithImageMagick(test::TestData("bmp/q/rgba32-1.bmp"));
  int translucent = 0;
  for (std::size_t i = 0; i < picture.PixelCount(); ++i) {
    EXPECT_EQ(picture.Bits()[i], theirs.Bits()[i]) << "pixel " << i;
    if (AlphaOf(picture.Bits()[i]) != 255) ++translucent;
    if (HasFailure()) break;
  }
  EXPECT_GT(translucent, 0);
}

TEST(BmpDecoder, LeavesPixelsThatRleSkipsTransparent) {
  TBitmap32 skipped, full;
  LoadPicture(test::TestData("bmp/q/pal8rletrns.bmp"), skipped);
  LoadPicture(test::TestData("bmp/g/pal8rle.bmp"), full);
  ASSERT_EQ(skipped.PixelCount(), full.PixelCount());
  int transparent = 0;
  for (std::size_t i = 0; i < full.PixelCount(); ++i) {
    if (skipped.Bits()[i] == 0)
      ++transparent;
    else
      EXPECT_EQ(skipped.Bits()[i], full.Bits()[i]) << "pixel " << i;
  }
  EXPECT_GT(transparent, 0);
}

TEST(BmpDecoder, AcceptsRleDataWithoutItsEndCodeButNotCutShort) {
  const std::string bytes = test::ReadFile(test::TestData("bmp/g/pal8rle.bmp"));
  TBitmap32 full, withoutEnd, target;
  LoadPicture(test::TestData("bmp/g/pal8rle.bmp"), full);
  const auto decode = [](const std::string& data, TBitmap32& picture) {
    DecodePicture(TPictureFormat::Bmp, TPictureBytes(data.begin(), data.end()), "rle", picture);
  };
  ASSERT_EQ(bytes.substr(bytes.size() - 2), std::string("\0\1", 2));
  decode(bytes.substr(0, bytes.size() - 2), withoutEnd);
  EXPECT_TRUE(withoutEnd.SamePixels(full));
  EXPECT_THROW(decode(bytes.substr(0, bytes.size() - 4), target), Error);
  EXPECT_TRUE(target.Empty());
}

TBitmap32 DecodeBmpBytes(const std::string& bytes) {
  TBitmap32 picture;
  DecodePicture(TPictureFormat::Bmp, TPictureBytes(bytes.begin(), bytes.end()), "test.bmp",
                picture);
  return picture;
}

TEST(BmpDecoder, PixelOffsetZeroOrInsideTheHeadersMeansThePixelsFollowThePalette) {
  for (const char* file : {"bmp/g/pal8.bmp", "bmp/g/rgb24.bmp", "bmp/g/pal4rle.bmp"}) {
    const std::string good = test::ReadFile(test::TestData(file));
    const TBitmap32 expected = DecodeBmpBytes(good);
    for (const char offset : {'\0', '\x0E', '\x20'}) {
      std::string bytes = good;
      bytes.replace(10, 4, std::string{offset, '\0', '\0', '\0'});
      EXPECT_TRUE(DecodeBmpBytes(bytes).SamePixels(expected)) << file << " " << int{offset};
    }
  }
}

// A 4 x 2 RLE8 bitmap with a black and a white palette entry and the given RLE data.
std::string Rle8Bitmap(const std::string& data) {
  std::string b = "BM";
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  const auto u16 = [&](std::uint16_t v) { b += {static_cast<char>(v), static_cast<char>(v >> 8)}; };
  u32(static_cast<std::uint32_t>(14 + 40 + 8 + data.size()));
  u32(0);
  u32(14 + 40 + 8);
  u32(40), u32(4), u32(2), u16(1), u16(8), u32(1), u32(0), u32(0), u32(0), u32(2), u32(0);
  b += std::string("\0\0\0\0\xFF\xFF\xFF\0", 8);
  return b + data;
}

TEST(BmpDecoder, ClipsRleRunsThatGoPastTheRowOrThePicture) {
  const TColor32 white = Color32(255, 255, 255), black = Color32(0, 0, 0);
  // Bottom row: a run of 6 white pixels (2 past the end); end of line; top row: a literal
  // group of 5 (1 past the end); end of line; a run above the picture; end of bitmap.
  const TBitmap32 p = DecodeBmpBytes(
      Rle8Bitmap(std::string("\x06\x01\0\0\0\x05\0\x01\0\x01\x01\0\0\0\x03\x01\0\x01", 18)));
  ASSERT_EQ(p.Width(), 4);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(p.Pixel(x, 1), white) << x;
  EXPECT_EQ(p.Pixel(0, 0), black);
  EXPECT_EQ(p.Pixel(1, 0), white);
  EXPECT_EQ(p.Pixel(3, 0), white);
  // A jump that leaves the picture ends what can be seen, not the decode.
  const TBitmap32 jumped =
      DecodeBmpBytes(Rle8Bitmap(std::string("\x02\x01\0\x02\x09\x09\x02\x01\0\x01", 10)));
  EXPECT_EQ(jumped.Pixel(1, 1), white);
  EXPECT_EQ(jumped.Pixel(3, 1), 0u);
}

}  // namespace
}  // namespace quillfen
