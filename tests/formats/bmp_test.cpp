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

}  // namespace
}  // namespace quillfen
