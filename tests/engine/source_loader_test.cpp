#include "engine/source_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/error.h"
#include "codec/exif_writer.h"
#include "codec/jpeg_codec.h"
#include "formats/picture_loader.h"
#include "image/flatten.h"
#include "image/turn.h"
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

// ImageMagick's flatten of a picture over `background` ("#RRGGBB"), samples as stored: a
// PNG's gAMA chunk is not applied (our decoder leaves gamma as the file stores it).
TBitmap32 FlattenedByImageMagick(const std::string& path, const std::string& background) {
  const TBitmap32 size = test::DecodeWithImageMagick(path);
  const auto r =
      test::RunCommand("convert " + test::ShellQuote(path) + " -set colorspace sRGB -background " +
                       test::ShellQuote(background) + " -flatten -depth 8 rgb:-");
  const std::size_t bytes = size.PixelCount() * 3;
  if (r.ExitCode != 0 || r.Output.size() != bytes) throw std::runtime_error("convert failed");
  TBitmap32 image(size.Width(), size.Height());
  const auto* p = reinterpret_cast<const unsigned char*>(r.Output.data());
  for (std::size_t i = 0; i < image.PixelCount(); ++i, p += 3)
    image.Bits()[i] = Color32(p[0], p[1], p[2]);
  return image;
}

// The largest difference of one colour channel between two pictures of one size, and the
// mean difference over all channels.
std::pair<int, double> Difference(const TBitmap32& a, const TBitmap32& b) {
  int largest = 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i) {
    const TColor32 p = a.Bits()[i], q = b.Bits()[i];
    for (int d : {RedOf(p) - RedOf(q), GreenOf(p) - GreenOf(q), BlueOf(p) - BlueOf(q)}) {
      largest = std::max(largest, std::abs(d));
      sum += std::abs(d);
    }
  }
  return {largest, sum / (3.0 * static_cast<double>(a.PixelCount()))};
}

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

// The library codec turns while it decodes: each orientation gives the decode turned
// afterwards, which is what the internal codec's path does.
TEST_F(SourceLoader, EveryTurnOfTheOrientationGivesTheDecodeTurnedAfterwards) {
  const std::pair<const char*, void (*)(TBitmap32&)> cases[] = {
      {"orientation/Landscape_3.jpg", Turn180},
      {"orientation/Landscape_6.jpg", TurnClockwise90},
      {"orientation/Landscape_8.jpg", TurnCounterClockwise90},
      {"orientation/Landscape_1.jpg", [](TBitmap32&) {}}};
  for (const auto& [file, turn] : cases) {
    TBitmap32 expected;
    LoadJpegFile(expected, test::TestData(file));
    turn(expected);
    EXPECT_TRUE(Load(test::TestData(file)).Picture.SamePixels(expected)) << file;
  }
}

// A transparent icon is laid over the background colour as it is loaded, so that the render
// and the JPEG see what ImageMagick's flatten shows, not the colours under the transparency.
TEST_F(SourceLoader, TransparentPictureIsLaidOverTheBackground) {
  const std::string icon = test::TestData("png/basn6a08.png");
  struct Case {
    TColor32 Background;
    const char* Name;
  };
  for (const Case c : {Case{0xFFFFFFFF, "#FFFFFF"}, Case{0xFF3366CC, "#3366CC"}}) {
    const TBitmap32 ours = LoadSource(icon, TMessageTable(), front, false, c.Background).Picture;
    ASSERT_FALSE(HasTransparency(ours)) << c.Name;
    const TBitmap32 theirs = FlattenedByImageMagick(icon, c.Name);
    ASSERT_EQ(ours.Width(), theirs.Width());
    // Both round the mix to the nearest level; ImageMagick computes in floating point.
    EXPECT_LE(Difference(ours, theirs).first, 1) << c.Name;
    // Through the JPEG: within what the codec itself changes.
    TBitmap32 decoded;
    const std::string out = dir.File("icon.jpg");
    SaveJpegFile(ours, out, 95);
    LoadJpegFile(decoded, out);
    const auto [largest, mean] = Difference(decoded, theirs);
    EXPECT_LT(mean, 2.0) << c.Name;
    EXPECT_LT(largest, 24) << c.Name;
  }
  // A picture without transparency is left exactly as decoded, whatever the background.
  const TBitmap32 opaque =
      LoadSource(test::TestData("png/basn2c08.png"), TMessageTable(), front, false, 0xFF000000)
          .Picture;
  TBitmap32 plain;
  LoadPicture(test::TestData("png/basn2c08.png"), plain);
  EXPECT_TRUE(opaque.SamePixels(plain));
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
