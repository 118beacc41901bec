/*
 * Checks TBitmap32's memory layout, sizing and pixel limit, and the plain and master-alpha blends.
 * Expected colours are worked through the blends' integer formulas in the comments, so any change
 * to the rounding shows up as a wrong number.
 */
#include "image/bitmap32.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "image/blend.h"

namespace quillfen {
namespace {

TEST(Bitmap32, PixelLayoutIsBlueGreenRedAlphaRowByRow) {
  TBitmap32 image(3, 2);
  image.SetPixel(2, 1, Color32(0x11, 0x22, 0x33, 0x44));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.Bits());
  // Row 1 of a 3-wide image starts at pixel 3, so pixel (2,1) is index 5, which is byte 20.
  const std::size_t at = (1 * 3 + 2) * 4;
  EXPECT_EQ(bytes[at + 0], 0x33);
  EXPECT_EQ(bytes[at + 1], 0x22);
  EXPECT_EQ(bytes[at + 2], 0x11);
  EXPECT_EQ(bytes[at + 3], 0x44);
}

TEST(Bitmap32, SetSizeDiscardsPixelsAndStartsTransparentBlack) {
  TBitmap32 image(4, 4, 0xFFFFFFFF);
  image.SetSize(2, 5);
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 5);
  for (std::size_t i = 0; i < image.PixelCount(); ++i) EXPECT_EQ(image.Bits()[i], 0u);
  image.SetSize(0, 7);
  EXPECT_TRUE(image.Empty());
  // The fresh memory is not written by SetSize: small blocks, which may come back from the
  // heap with an earlier picture in them, and mapped blocks of 2 MiB and more must all be 0.
  for (auto [w, h] : {std::pair{300, 200}, {1024, 512}, {1024, 600}, {301, 199}}) {
    // A white picture is freed just before, so the heap may hand its memory back. The image is
    // then filled white and resized to the same size, which must still leave it all zero. The
    // sizes are 240 000 bytes, exactly 2 MiB, about 2.4 MiB, and an odd size.
    TBitmap32 previous(w, h, 0xFFFFFFFF);
    previous.SetSize(0, 0);
    image.SetSize(w, h);
    image.Clear(0xFFFFFFFF);
    image.SetSize(w, h);
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < image.PixelCount(); ++i) nonZero += image.Bits()[i] != 0;
    EXPECT_EQ(nonZero, 0u) << w << "x" << h;
  }
}

TEST(Bitmap32, RefusesPicturesAboveThePixelLimit) {
  TBitmap32 image;
  // 100000 by 100000 is 10^10 pixels. The refused SetSize leaves the image empty rather than
  // half-sized.
  EXPECT_THROW(image.SetSize(100000, 100000), Error);
  EXPECT_TRUE(image.Empty());
  // 20000 squared is 4 times the limit of 10^8 pixels; 10000 squared equals the limit exactly and
  // is accepted.
  EXPECT_THROW(CheckPictureSize(20000, 20000, 100'000'000), Error);
  EXPECT_NO_THROW(CheckPictureSize(10000, 10000, 100'000'000));
}

TEST(Blend, PlainBlendFollowsTheStatedFormula) {
  const TColor32 below = Color32(200, 100, 0, 255);
  // Alpha 0 leaves the pixel below as it was; alpha 255 replaces it completely.
  EXPECT_EQ(BlendPixel(Color32(1, 2, 3, 0), below), below);
  EXPECT_EQ(BlendPixel(Color32(1, 2, 3, 255), below), Color32(1, 2, 3, 255));
  // Alpha 128: (200*128 + 0*128 + 128) >> 8 = 100 for red, (100*128 + 128) >> 8 = 50 green,
  // alpha channel (255*128 + 128*128 + 128) >> 8 = 192.
  EXPECT_EQ(BlendPixel(Color32(0, 0, 0, 128), below), Color32(100, 50, 0, 192));
}

TEST(Blend, MasterAlphaScalesThePixelsAlpha) {
  const TColor32 below = Color32(0, 0, 0, 255);
  // ((127 + 1) * 255) >> 8 = 127: red becomes (0*129 + 255*127 + 128) >> 8 = 127.
  EXPECT_EQ(RedOf(BlendPixelMaster(Color32(255, 0, 0, 255), below, 127)), 127);
  EXPECT_EQ(BlendPixelMaster(Color32(9, 9, 9, 255), below, 255), Color32(9, 9, 9, 255));
  EXPECT_EQ(BlendPixelMaster(Color32(9, 9, 9, 255), below, 0), below);  // (1*255)>>8 = 0
}

}  // namespace
}  // namespace quillfen
