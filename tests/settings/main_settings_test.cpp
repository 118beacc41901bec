/*
 * Checks how LoadRenderSettings reads the [Main] section into a TRenderSettings and how
 * SaveRenderSettings writes one back. Missing or unparsable keys take defaults and Sharpen is
 * limited. The word-valued Colours and Metadata keys match in any case, and an unknown word gives
 * the default. The quality is not among the keys written.
 */
#include "settings/main_settings.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quillfen {
namespace {

TEST(MainSettings, MissingKeysTakeDefaultsAndSharpenIsLimited) {
  test::TempDir dir;
  test::WriteFile(dir.File("a.ini"),
                  "[Main]\nReduce=1\nReduceToKB=150\nSharpen=450\nResizeWidth=abc\n");
  const TRenderSettings r = LoadRenderSettings(TIniFile(dir.File("a.ini")));
  EXPECT_TRUE(r.Reduce);
  EXPECT_EQ(r.ReduceToKB, 150);
  // The stored 450 is above the limit, so Sharpen comes back as 300.
  EXPECT_EQ(r.Sharpen, 300);
  EXPECT_EQ(r.ResizeWidth, 0);
  EXPECT_TRUE(r.Exif);  // missing: ticked
  EXPECT_FALSE(r.Resize);
  EXPECT_EQ(r.JPGQual, 90);
  EXPECT_EQ(r.Background, 0xFFFFFFFFu);  // missing: white
  EXPECT_FALSE(r.SmartFit);
  EXPECT_EQ(r.MinQuality, 60);
}

TEST(MainSettings, BackgroundIsAlwaysOpaque) {
  test::TempDir dir;
  // A colour stored without its alpha bits (as a hand-edited file may hold it) still gives an
  // opaque background, so that flattening never leaves a transparent pixel.
  test::WriteFile(dir.File("a.ini"), "[Main]\nBackground=255\n");
  // 255 has nothing in its top byte. The alpha byte is set to 0xFF, and the colour bits stay as
  // stored.
  EXPECT_EQ(LoadRenderSettings(TIniFile(dir.File("a.ini"))).Background, 0xFF0000FFu);
}

TEST(MainSettings, ColoursIsReadInAnyCaseAndAnUnknownWordGivesTheDefault) {
  test::TempDir dir;
  for (const auto& [text, mode] :
       {std::pair{"KEEP", TColourMode::Keep}, std::pair{"drop", TColourMode::Drop},
        std::pair{"srgb", TColourMode::Srgb}, std::pair{"vivid", TColourMode::Srgb}}) {
    test::WriteFile(dir.File("c.ini"), std::string("[Main]\nColours=") + text + "\n");
    EXPECT_EQ(LoadRenderSettings(TIniFile(dir.File("c.ini"))).Colours, mode) << text;
  }
  EXPECT_EQ(LoadRenderSettings(TIniFile(dir.File("none.ini"))).Colours, TColourMode::Srgb);
}

TEST(MainSettings, MetadataIsReadInAnyCaseAndAnUnknownWordGivesTheDefault) {
  test::TempDir dir;
  for (const auto& [text, mode] :
       {std::pair{"Essential", TMetadataMode::Essential}, std::pair{"NONE", TMetadataMode::None},
        std::pair{"all", TMetadataMode::All}, std::pair{"some", TMetadataMode::All}}) {
    test::WriteFile(dir.File("m.ini"), std::string("[Main]\nMetadata=") + text + "\n");
    EXPECT_EQ(LoadRenderSettings(TIniFile(dir.File("m.ini"))).Metadata, mode) << text;
  }
}

TEST(MainSettings, RoundTripKeepsEveryFieldButTheQuality) {
  test::TempDir dir;
  TRenderSettings r;
  r.Resize = true;
  r.ResizeWidth = 1600;
  r.ResizeHeight = 1200;
  r.Sharpen = 150;
  r.Frame = true;
  r.Exif = false;
  r.InternalJPG = true;
  r.Colours = TColourMode::Keep;
  r.JPGQual = 42;
  r.Background = 0xFF3366CC;
  r.SmartFit = true;
  r.MinQuality = 55;
  r.Metadata = TMetadataMode::Essential;
  TIniFile ini(dir.File("b.ini"));
  SaveRenderSettings(ini, r);
  EXPECT_EQ(test::ReadFile(dir.File("b.ini")),
            "[Main]\nResize=1\nResizeWidth=1600\nResizeHeight=1200\nSharpen=150\nReduce=0\n"
            "ReduceToKB=0\nFrame=1\nText=0\nExif=0\nInternalJPG=1\nBackground=-13408564\n"
            "SmartFit=1\nMinQuality=55\nDropThumbnail=0\nColours=keep\nMetadata=essential\n");
  const TRenderSettings back = LoadRenderSettings(TIniFile(dir.File("b.ini")));
  EXPECT_TRUE(back.InternalJPG);
  EXPECT_EQ(back.Colours, TColourMode::Keep);
  EXPECT_EQ(back.ResizeHeight, 1200);
  EXPECT_EQ(back.JPGQual, 90);
  EXPECT_EQ(back.Background, 0xFF3366CCu);
  EXPECT_TRUE(back.SmartFit);
  EXPECT_EQ(back.MinQuality, 55);
  EXPECT_EQ(back.Metadata, TMetadataMode::Essential);
}

}  // namespace
}  // namespace quillfen
