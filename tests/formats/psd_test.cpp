// Photoshop cases the ImageMagick comparison cannot cover.
#include <gtest/gtest.h>

#include "formats/picture_loader.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

TEST(PsdDecoder, ReadsIndexedColourThroughTheColourTable) {
  // ImageMagick refuses this file; the colours of its four fields are read off by eye, and
  // DevIL's TIFF of the same picture (dithered differently in the gradient) agrees on them.
  TBitmap32 picture, tiff;
  LoadPicture(test::TestData("psd/devil_rgb8.psd"), picture);
  LoadPicture(test::TestData("tiff/devil_rgb8.tif"), tiff);
  ASSERT_EQ(picture.Width(), 79);
  ASSERT_EQ(picture.Height(), 79);
  EXPECT_EQ(picture.Pixel(10, 10), Color32(255, 0, 0));
  EXPECT_EQ(picture.Pixel(60, 10), Color32(0, 255, 0));
  EXPECT_EQ(picture.Pixel(10, 60), Color32(0, 0, 255));
  EXPECT_EQ(picture.Pixel(78, 78), Color32(252, 253, 1));  // the yellow end of the gradient
  std::size_t same = 0;
  for (std::size_t i = 0; i < picture.PixelCount(); ++i)
    if (picture.Bits()[i] == tiff.Bits()[i]) ++same;
  EXPECT_GT(same, picture.PixelCount() * 3 / 4);
}

TEST(PsdDecoder, RefusesWhatItCannotShowWithAClearMessage) {
  TBitmap32 target(1, 1);
  const std::pair<const char*, const char*> cases[] = {
      {"psd/psdtools_4x4_8bit_lab.psd", "Lab"},
      {"psd/psdtools_32bit.psd", "32 bits"},
  };
  for (const auto& [file, words] : cases) {
    try {
      LoadPicture(test::TestData(file), target);
      ADD_FAILURE() << file;
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(target.Width(), 1);
}

}  // namespace
}  // namespace quillfen
