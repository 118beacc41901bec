#include "engine/source_loader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "codec/exif_writer.h"
#include "codec/jpeg_codec.h"
#include "image/error.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;

class Messages : public TFrontEnd {
 public:
  std::vector<std::string> Shown;
  void ShowMessage(const std::string& text) override { Shown.push_back(text); }
  bool AskOverwrite(const std::string&, const std::string&) override { return false; }
};

class SourceLoader : public testing::Test {
 protected:
  TRenderContext ctx;
  Messages front;
  test::TempDir dir;
};

TEST_F(SourceLoader, ExtensionsAreComparedWithoutCaseAndUnknownOnesAreReported) {
  const std::string jpeg = test::TestData("exif/Canon_40D.jpg");
  for (const char* name : {"holiday.Jpeg", "HOLIDAY.JPG"}) {
    fs::copy_file(jpeg, dir.File(name));
    ctx.FSource = TBitmap32();
    LoadSourceImage(ctx, dir.File(name), front);
    EXPECT_EQ(ctx.FSource.Width(), 100) << name;
    EXPECT_TRUE(ctx.FHasExif) << name;
  }
  const TBitmap32 before = ctx.FSource;
  fs::copy_file(test::TestData("png/basn2c08.png"), dir.File("Scan.Png"));
  LoadSourceImage(ctx, dir.File("Scan.Png"), front);
  EXPECT_EQ(ctx.FSource.Width(), 32);
  EXPECT_TRUE(front.Shown.empty());

  ctx.FSource = before;
  test::WriteFile(dir.File("scan.gif"), "GIF89a");
  LoadSourceImage(ctx, dir.File("scan.gif"), front);
  EXPECT_EQ(front.Shown, (std::vector<std::string>{"Unknown file extension:.GIF"}));
  EXPECT_TRUE(ctx.FSource.SamePixels(before));
}

TEST_F(SourceLoader, JpegIsTurnedUprightByItsOrientationWithEitherCodec) {
  LoadSourceImage(ctx, test::TestData("orientation/Landscape_6.jpg"), front);
  EXPECT_EQ(ctx.FSource.Width(), 1800);
  EXPECT_EQ(ctx.FSource.Height(), 1200);
  ctx.Recipe.InternalJPG = true;
  LoadSourceImage(ctx, test::TestData("orientation/Portrait_8.jpg"), front);
  EXPECT_EQ(ctx.FSource.Width(), 1200);
  EXPECT_EQ(ctx.FSource.Height(), 1800);
  // The block held for the output now says the picture is upright.
  const TJpegBytes out =
      SpliceMetadata(ctx.FExifData, EncodeJpeg(TBitmap32(8, 8), 90, TJpegCodec::Library));
  TimgData reread;
  ASSERT_TRUE(reread.ReadMetadataFromBytes(out, "out.jpg"));
  ASSERT_TRUE(reread.ExifInfo);
  const auto entry = reread.ExifInfo->EntryByDescription("Orientation");
  ASSERT_NE(entry.TagId, 0);
  EXPECT_EQ(reread.ExifInfo->RawAsInteger(entry.RawBytes), 1u);
}

TEST_F(SourceLoader, AFileDeletedAfterListingFailsAndKeepsThePreviousPicture) {
  fs::copy_file(test::TestData("exif/Nikon_D70.jpg"), dir.File("gone.jpg"));
  LoadSourceImage(ctx, dir.File("gone.jpg"), front);
  const TBitmap32 before = ctx.FSource;
  fs::remove(dir.File("gone.jpg"));
  try {
    LoadSourceImage(ctx, dir.File("gone.jpg"), front);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(ctx.FSource.SamePixels(before));
  EXPECT_FALSE(ctx.FHasExif);
}

}  // namespace
}  // namespace quillfen
