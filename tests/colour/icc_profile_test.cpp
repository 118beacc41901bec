// Which profiles are acted on, and the profiles made for HEIF/AVIF colour descriptions.
#include "colour/icc_profile.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "colour/srgb_conversion.h"

namespace quillfen {
namespace {

TEST(IccProfile, NclxDescriptionsOfSrgbOrUnknownGiveNoProfile) {
  const std::pair<int, int> none[] = {{1, 13}, {2, 2},   {1, 2},  {2, 13},
                                      {9, 16}, {12, 18}, {22, 13}};
  for (const auto& [primaries, transfer] : none)
    EXPECT_TRUE(IccProfileForNclx(primaries, transfer).empty()) << primaries << "/" << transfer;
}

TEST(IccProfile, NclxProfilesAreUsableAndConvertAsTheirColourSpaceSays) {
  // Display P3 with the sRGB curve: grey stays grey, pure P3 green leaves the sRGB gamut.
  const TIccProfile p3 = IccProfileForNclx(12, 13);
  ASSERT_TRUE(IsWellFormedIccProfile(p3));
  EXPECT_EQ(ProfileToActOn(p3), p3);
  TBitmap32 picture(3, 1);
  picture.SetPixel(0, 0, Color32(128, 128, 128, 77));
  picture.SetPixel(1, 0, Color32(0, 255, 0));
  picture.SetPixel(2, 0, Color32(255, 255, 255));
  ASSERT_TRUE(ConvertToSrgb(picture, p3));
  const TColor32 grey = picture.Pixel(0, 0);
  for (int v : {RedOf(grey), GreenOf(grey), BlueOf(grey)}) EXPECT_NEAR(v, 128, 1);
  EXPECT_EQ(AlphaOf(grey), 77);
  EXPECT_EQ(GreenOf(picture.Pixel(1, 0)), 255);
  EXPECT_EQ(RedOf(picture.Pixel(1, 0)), 0);
  EXPECT_EQ(picture.Pixel(2, 0), Color32(255, 255, 255));
  // BT.709 primaries with the BT.709 curve are not sRGB: they get a profile.
  EXPECT_FALSE(ProfileToActOn(IccProfileForNclx(1, 1)).empty());
}

TEST(IccProfile, DamagedProfilesAreNotActedOn) {
  TIccProfile p3 = IccProfileForNclx(12, 13);
  TIccProfile truncated(p3.begin(), p3.end() - 10);
  EXPECT_FALSE(IsWellFormedIccProfile(truncated));
  EXPECT_TRUE(ProfileToActOn(truncated).empty());
  // Padding after the declared length is left out; the profile itself is acted on.
  TIccProfile padded = p3;
  padded.push_back(0);
  padded.push_back(0);
  EXPECT_EQ(ProfileToActOn(padded), p3);
  TIccProfile garbage = p3;
  std::fill(garbage.begin() + 128, garbage.end(), 0xEE);
  EXPECT_TRUE(ProfileToActOn(garbage).empty());
  TBitmap32 picture(1, 1, Color32(10, 20, 30));
  EXPECT_FALSE(ConvertToSrgb(picture, garbage));
  EXPECT_EQ(picture.Pixel(0, 0), Color32(10, 20, 30));
}

}  // namespace
}  // namespace quillfen
