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

// An RLE8 bitmap of `width` x `height` with a black and a white palette entry and the given
// RLE data.
std::string Rle8Bitmap(const std::string& data, std::uint32_t width = 4, std::uint32_t height = 2) {
  std::string b = "BM";
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  const auto u16 = [&](std::uint16_t v) { b += {static_cast<char>(v), static_cast<char>(v >> 8)}; };
  u32(static_cast<std::uint32_t>(14 + 40 + 8 + data.size()));
  u32(0);
  u32(14 + 40 + 8);
  u32(40), u32(width), u32(height), u16(1), u16(8), u32(1), u32(0), u32(0), u32(0), u32(2), u32(0);
  b += std::string("\0\0\0\0\xFF\xFF\xFF\0", 8);
  return b + data;
}

// RLE data that never ends a line, or whose jumps go past a row's end or above the picture:
// the pixels run on into the next rows as ImageMagick reads them. Pixels the data never
// reaches stay transparent here (ImageMagick paints them with colour 0), so only the pixels
// the data sets are compared, and the cases without jumps set every pixel.
TEST(BmpDecoder, RleRowsRunOnAsImageMagickReadsThem) {
  struct TRunCase {
    const char* Name;
    std::string Data;
    bool Whole;  // the data sets every pixel
  };
  using namespace std::string_literals;
  const std::vector<TRunCase> cases = {
      {"runs without end of line", "\x05\x01\x03\x00\x04\x01\0\x01"s, true},
      {"literal groups without end of line",
       "\0\x06\x01\0\x01\0\x01\x01\0\x06\0\0\x01\x01\0\x01\0\x01"s, true},
      {"a jump past the row's end", "\x02\x01\0\x02\x03\0\x03\x01\0\0\x04\0\0\0\x04\x01\0\x01"s,
       false},
      {"a jump above the picture", "\x04\x01\0\x02\0\x05\x04\x00\0\x01"s, false},
  };
  test::TempDir dir;
  for (const TRunCase& c : cases) {
    const std::string bytes = Rle8Bitmap(c.Data, 4, 3);
    const TBitmap32 ours = DecodeBmpBytes(bytes);
    test::WriteFile(dir.File("run.bmp"), bytes);
    const TBitmap32 oracle = test::DecodeWithImageMagick(dir.File("run.bmp"));
    ASSERT_EQ(oracle.Width(), 4) << c.Name;
    int set = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        if (AlphaOf(ours.Pixel(x, y)) == 0) continue;
        ++set;
        EXPECT_EQ(ours.Pixel(x, y), oracle.Pixel(x, y)) << c.Name << " at " << x << "," << y;
      }
    if (c.Whole) {
      EXPECT_EQ(set, 12) << c.Name;
    }
    EXPECT_GE(set, 4) << c.Name;
  }
}

}  // namespace
}  // namespace quillfen
