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
  TSourcePicture Load(const std::string& path, bool internalJpg = false) {
    return LoadSource(path, TMessageTable(), front, internalJpg);
  }
  Messages front;
  test::TempDir dir;
};

TEST_F(SourceLoader, ExtensionsAreComparedWithoutCaseAndUnknownOnesAreReported) {
  const std::string jpeg = test::TestData("exif/Canon_40D.jpg");
  for (const char* name : {"holiday.Jpeg", "HOLIDAY.JPG"}) {
    fs::copy_file(jpeg, dir.File(name));
    const TSourcePicture source = Load(dir.File(name));
    EXPECT_EQ(source.Picture.Width(), 100) << name;
    EXPECT_TRUE(source.HasExif) << name;
    EXPECT_EQ(source.FileSize, static_cast<std::int64_t>(fs::file_size(jpeg))) << name;
  }
  fs::copy_file(test::TestData("png/basn2c08.png"), dir.File("Scan.Png"));
  EXPECT_EQ(Load(dir.File("Scan.Png")).Picture.Width(), 32);
  EXPECT_TRUE(front.Shown.empty());

  test::WriteFile(dir.File("scan.gif"), "GIF89a");
  EXPECT_TRUE(Load(dir.File("scan.gif")).Empty());
  EXPECT_EQ(front.Shown, (std::vector<std::string>{"Unknown file extension:.GIF"}));
}

TEST_F(SourceLoader, JpegIsTurnedUprightByItsOrientationWithEitherCodec) {
  const TSourcePicture landscape = Load(test::TestData("orientation/Landscape_6.jpg"));
  EXPECT_EQ(landscape.Picture.Width(), 1800);
  EXPECT_EQ(landscape.Picture.Height(), 1200);
  const TSourcePicture portrait = Load(test::TestData("orientation/Portrait_8.jpg"), true);
  EXPECT_EQ(portrait.Picture.Width(), 1200);
  EXPECT_EQ(portrait.Picture.Height(), 1800);
  // The block held for the output now says the picture is upright.
  const TJpegBytes out =
      SpliceMetadata(portrait.Exif, EncodeJpeg(TBitmap32(8, 8), 90, TJpegCodec::Library));
  TimgData reread;
  ASSERT_TRUE(reread.ReadMetadataFromBytes(out, "out.jpg"));
  ASSERT_TRUE(reread.ExifInfo);
  const auto entry = reread.ExifInfo->EntryByDescription("Orientation");
  ASSERT_NE(entry.TagId, 0);
  EXPECT_EQ(reread.ExifInfo->RawAsInteger(entry.RawBytes), 1u);
}

TEST_F(SourceLoader, AFileDeletedAfterListingFailsWithItsName) {
  try {
    Load(dir.File("gone.jpg"));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("gone.jpg"), std::string::npos) << message;
    EXPECT_NE(message.find("does not exist"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace quillfen
