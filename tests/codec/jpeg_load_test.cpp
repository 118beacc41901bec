// LoadJpegFile and DecodeJpegBytes: names, colour layouts, and bad input of every kind.
#include <gtest/gtest.h>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "codec/jpeg_codec.h"
#include "codec/jpeg_upright.h"
#include "image/turn.h"
#include "jpeg_fixtures.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

using test::TempDir;
using test::TestData;

const TColor32 kSentinel = Color32(1, 2, 3, 4);

// A target that must come out of a failed load exactly as it went in.
TBitmap32 SentinelTarget() { return TBitmap32(3, 2, kSentinel); }

void ExpectUntouched(const TBitmap32& target) {
  TBitmap32 expected = SentinelTarget();
  EXPECT_TRUE(target.SamePixels(expected));
}

// Runs LoadJpegFile expecting an EIJLError and returns it.
EIJLError LoadFailure(const std::string& file) {
  TBitmap32 target = SentinelTarget();
  try {
    LoadJpegFile(target, file);
  } catch (const EIJLError& e) {
    ExpectUntouched(target);
    return e;
  }
  ADD_FAILURE() << "no EIJLError for " << file;
  return EIJLError("", "", "", -1);
}

std::string LoadMessage(const std::string& file) {
  TBitmap32 target = SentinelTarget();
  try {
    LoadJpegFile(target, file);
  } catch (const EIJLError& e) {
    ADD_FAILURE() << "codec error where a plain one was expected: " << e.what();
  } catch (const Error& e) {
    ExpectUntouched(target);
    return e.what();
  }
  ADD_FAILURE() << "no error for " << file;
  return "";
}

TEST(LoadJpegFile, ExtensionsAreComparedWithoutCaseAndOnlyJpgAndJpegPass) {
  TempDir dir;
  const std::string source = test::ReadFile(TestData("exif/Canon_40D.jpg"));
  for (const char* name : {"PHOTO.JPG", "photo.Jpeg", "photo.jpg", "a.b.jpeg"}) {
    test::WriteFile(dir.File(name), source);
    TBitmap32 target;
    LoadJpegFile(target, dir.File(name));
    EXPECT_EQ(target.Width(), 100) << name;
    EXPECT_EQ(target.Height(), 68) << name;
  }
  for (const char* name : {"photo.jpe", "photo.jfif", "photo", "photo.jpg.bak", "jpg"}) {
    test::WriteFile(dir.File(name), source);
    EXPECT_EQ(LoadMessage(dir.File(name)),
              "Cannot read " + dir.File(name) + " (is not a JPEG file)")
        << name;
  }
}

TEST(LoadJpegFile, MissingFileSaysItDoesNotExistAndAFolderSaysWhatItIs) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder.jpg"));
  EXPECT_EQ(LoadMessage(dir.File("absent.jpg")),
            "Cannot read " + dir.File("absent.jpg") + ": the file does not exist");
  EXPECT_EQ(LoadMessage(dir.File("folder.jpg")),
            "Cannot read " + dir.File("folder.jpg") + " (is a folder, not a file)");
}

TEST(LoadJpegFile, TextFileFailsReadingParametersAsADamagedFile) {
  TempDir dir;
  test::WriteFile(dir.File("x.jpg"), "This is a text file, not a picture.\n");
  const EIJLError e = LoadFailure(dir.File("x.jpg"));
  EXPECT_EQ(e.Stage(), "reading parameters of");
  EXPECT_EQ(e.Number(), JERR_NO_SOI);
  // The file once, libjpeg's words after it, no message number.
  EXPECT_EQ(e.Kind(), TErrorKind::Damaged);
  EXPECT_EQ(e.File(), dir.File("x.jpg"));
  EXPECT_EQ(std::string(e.what()), "Cannot read " + dir.File("x.jpg") +
                                       ": the file is damaged (not a JPEG file: starts with "
                                       "0x54 0x68)");
}

TEST(LoadJpegFile, EmptyFileFailsReadingParameters) {
  TempDir dir;
  test::WriteFile(dir.File("empty.jpg"), "");
  const EIJLError e = LoadFailure(dir.File("empty.jpg"));
  EXPECT_EQ(e.Stage(), "reading parameters of");
  EXPECT_EQ(e.Number(), JERR_INPUT_EMPTY);
}

TEST(LoadJpegFile, ColourAndGreyMatchDjpegExactlyWithAlpha255) {
  for (const char* file : {"exif/Canon_40D.jpg", "exif/devil_grey.jpg", "exif/32-lens_data.jpeg",
                           "exif/nikon-e950.jpg"}) {
    TBitmap32 target;
    LoadJpegFile(target, TestData(file));
    const TBitmap32 expected = test::DecodeWithDjpeg(TestData(file));
    EXPECT_TRUE(target.SamePixels(expected)) << file;  // djpeg gives alpha 255 too
  }
}

// Turning while decoding gives the pixels of a decode followed by the turn: colour, grey
// and a four-component picture whose conversion runs after the rows are placed, each with
// sides that are no multiple of the decoder's batch of rows.
TEST(LoadJpegFile, TurnedWhileDecodingEqualsDecodingThenTurning) {
  TempDir dir;
  std::vector<std::uint8_t> cmyk;
  for (int i = 0; i < 37 * 21; ++i)
    cmyk.insert(cmyk.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 3),
                             static_cast<std::uint8_t>(i), 200});
  test::WriteComponentJpeg(dir.File("cmyk.jpg"), 37, 21, 4, test::TRawSpace::AdobeCmyk, cmyk);
  const std::string files[] = {TestData("orientation/Landscape_6.jpg"),
                               TestData("exif/devil_grey.jpg"), dir.File("cmyk.jpg")};
  const std::pair<TDecodeTurn, void (*)(TBitmap32&)> turns[] = {
      {TDecodeTurn::Half, Turn180},
      {TDecodeTurn::Clockwise, TurnClockwise90},
      {TDecodeTurn::CounterClockwise, TurnCounterClockwise90}};
  for (const std::string& file : files) {
    TBitmap32 plain;
    LoadJpegFile(plain, file);
    for (const auto& [turn, turnAfter] : turns) {
      TBitmap32 expected = plain, turned;
      turnAfter(expected);
      LoadJpegFileTurned(turned, file, kDefaultPixelLimit, turn);
      EXPECT_TRUE(turned.SamePixels(expected)) << file << " turn " << static_cast<int>(turn);
    }
  }
}

TEST(LoadJpegFile, GreyscaleSpreadsToRedGreenBlue) {
  TBitmap32 target;
  LoadJpegFile(target, TestData("exif/devil_grey.jpg"));
  ASSERT_FALSE(target.Empty());
  bool someGrey = false;
  for (std::size_t i = 0; i < target.PixelCount(); ++i) {
    const TColor32 c = target.Bits()[i];
    ASSERT_EQ(RedOf(c), GreenOf(c));
    ASSERT_EQ(GreenOf(c), BlueOf(c));
    ASSERT_EQ(AlphaOf(c), 255);
    someGrey = someGrey || (RedOf(c) > 0 && RedOf(c) < 255);
  }
  EXPECT_TRUE(someGrey);
}

// Adobe CMYK and YCCK are turned into RGB as ImageMagick does. ImageMagick 6.9 (Q16) agrees
// exactly; the tolerance of 1 allows for builds that round their 16-bit (or floating-point)
// intermediate differently on the way back to 8 bits.
TEST(LoadJpegFile, AdobeFourComponentFilesMatchImageMagickWithinOne) {
  TempDir dir;
  // Three flat 8x8 blocks of inverted CMYK, as Adobe applications store it.
  std::vector<std::uint8_t> cmyk;
  const std::uint8_t blocks[3][4] = {{200, 100, 50, 128}, {255, 0, 255, 255}, {10, 240, 128, 3}};
  for (int y = 0; y < 8; ++y)
    for (const auto& block : blocks)
      for (int x = 0; x < 8; ++x) cmyk.insert(cmyk.end(), block, block + 4);
  test::WriteComponentJpeg(dir.File("cmyk.jpg"), 24, 8, 4, test::TRawSpace::AdobeCmyk, cmyk);
  test::WriteComponentJpeg(dir.File("ycck.jpg"), 24, 8, 4, test::TRawSpace::AdobeYcck, cmyk);

  for (const std::string& file :
       {TestData("exif/pillow_pil_sample_cmyk.jpg"), dir.File("cmyk.jpg"), dir.File("ycck.jpg")}) {
    TBitmap32 target;
    LoadJpegFile(target, file);
    const TBitmap32 expected = test::DecodeWithImageMagick(file);
    EXPECT_LE(test::MaxChannelDifference(target, expected), 1) << file;
  }
  TBitmap32 flat;
  LoadJpegFile(flat, dir.File("cmyk.jpg"));
  EXPECT_EQ(flat.Pixel(3, 3), Color32(100, 50, 25, 255));  // 200*128/255 = 100.4, ...
  EXPECT_EQ(flat.Pixel(11, 3), Color32(255, 0, 255, 255));
}

// Four components without Adobe's marker are Y, Cb, Cr and alpha; the colour is
// premultiplied: (colour * alpha + 1) div 256.
TEST(LoadJpegFile, FourComponentsWithoutAdobeMarkerArePremultipliedYCbCrAlpha) {
  TempDir dir;
  // Y 124, Cb 86, Cr 182 is red 200, green 100, blue 50 in JFIF's conversion.
  const std::uint8_t alphas[4] = {128, 255, 0, 1};
  std::vector<std::uint8_t> ycca;
  for (int y = 0; y < 8; ++y)
    for (const std::uint8_t alpha : alphas)
      for (int x = 0; x < 8; ++x) ycca.insert(ycca.end(), {124, 86, 182, alpha});
  test::WriteComponentJpeg(dir.File("ycca.jpg"), 32, 8, 4, test::TRawSpace::Unknown, ycca);

  TBitmap32 target;
  LoadJpegFile(target, dir.File("ycca.jpg"));
  ASSERT_EQ(target.Width(), 32);
  EXPECT_EQ(target.Pixel(4, 4), Color32(100, 50, 25, 128));
  EXPECT_EQ(target.Pixel(12, 4), Color32(199, 99, 49, 255));
  EXPECT_EQ(target.Pixel(20, 4), Color32(0, 0, 0, 0));
  EXPECT_EQ(target.Pixel(28, 4), Color32(0, 0, 0, 1));

  // The internal decoder knows no alpha: the same file is opaque there.
  TBitmap32 internal;
  DecodeJpegBytes(internal, test::ToBytes(test::ReadFile(dir.File("ycca.jpg"))), "ycca.jpg");
  EXPECT_EQ(AlphaOf(internal.Pixel(4, 4)), 255);
}

TEST(LoadJpegFile, OtherComponentCountsAreRefusedWhileReading) {
  TempDir dir;
  std::vector<std::uint8_t> two(16 * 8 * 2, 90);
  test::WriteComponentJpeg(dir.File("two.jpg"), 16, 8, 2, test::TRawSpace::Unknown, two);
  const EIJLError e = LoadFailure(dir.File("two.jpg"));
  EXPECT_EQ(e.Stage(), "reading");
  EXPECT_EQ(e.Number(), JERR_CONVERSION_NOTIMPL);
}

TEST(LoadJpegFile, DamagedFilesAreCodecErrorsAndLeaveTheTargetAlone) {
  const struct {
    const char* File;
    int Number;
  } cases[] = {{"corrupt/ianare_corrupted.jpg", JWRN_HIT_MARKER},
               {"corrupt/pillow_truncated_jpeg.jpg", JWRN_JPEG_EOF}};
  for (const auto& c : cases) {
    const EIJLError e = LoadFailure(TestData(c.File));
    EXPECT_EQ(e.Stage(), "reading") << c.File;
    EXPECT_EQ(e.Number(), c.Number) << c.File;
    EXPECT_NE(std::string(e.what()).find(TestData(c.File)), std::string::npos) << c.File;
  }
}

// Cut photos: a sequential file runs out inside its scan ("premature end of data segment"),
// a progressive one may end between scans, which only the early end itself reveals.
TEST(LoadJpegFile, TruncatedPhotoIsAnErrorNotAGreyPadding) {
  TempDir dir;
  const struct {
    const char* File;
    int Number;
  } cases[] = {{"orientation/Landscape_1.jpg", JWRN_HIT_MARKER},
               {"exif/32-lens_data.jpeg", JWRN_JPEG_EOF}};
  for (const auto& c : cases) {
    const std::string photo = test::ReadFile(TestData(c.File));
    test::WriteFile(dir.File("cut.jpg"), photo.substr(0, photo.size() * 2 / 3));
    const EIJLError e = LoadFailure(dir.File("cut.jpg"));
    EXPECT_EQ(e.Stage(), "reading") << c.File;
    EXPECT_EQ(e.Number(), c.Number) << c.File;
  }
}

TEST(LoadJpegFile, DamagedScanDataIsAnError) {
  TempDir dir;
  std::string photo = test::ReadFile(TestData("exif/Canon_40D.jpg"));
  const TJpegBytes bytes = test::ToBytes(photo);
  const auto markers = test::MarkersBeforeScan(bytes);
  ASSERT_EQ(markers.back().Code, 0xDA);
  // Replace a stretch of entropy-coded data by a restart marker it cannot contain.
  const std::size_t at = markers.back().Content + 600;
  photo.replace(at, 2, "\xFF\xD3");
  test::WriteFile(dir.File("damaged.jpg"), photo);
  EXPECT_EQ(LoadFailure(dir.File("damaged.jpg")).Stage(), "reading");
}

TEST(LoadJpegFile, HarmlessDamageStillLoadsTheWholePicture) {
  TempDir dir;
  const std::string photo = test::ReadFile(TestData("exif/Canon_40D.jpg"));
  TBitmap32 clean;
  LoadJpegFile(clean, TestData("exif/Canon_40D.jpg"));

  // Junk bytes before a marker (libjpeg warns of extraneous data) and a missing end marker.
  const auto markers = test::MarkersBeforeScan(test::ToBytes(photo));
  const auto frame = std::find_if(markers.begin(), markers.end(),
                                  [](const test::TMarker& m) { return m.Code == 0xC0; });
  ASSERT_NE(frame, markers.end());
  const std::size_t sof = frame->Content - 4;
  test::WriteFile(dir.File("junk.jpg"), photo.substr(0, sof) + "junk" + photo.substr(sof));
  test::WriteFile(dir.File("noeoi.jpg"), photo.substr(0, photo.size() - 2));
  for (const char* name : {"junk.jpg", "noeoi.jpg"}) {
    TBitmap32 target;
    LoadJpegFile(target, dir.File(name));
    EXPECT_TRUE(target.SamePixels(clean)) << name;
  }
  // Sixteen junk bytes inside the metadata; the picture itself is whole.
  const std::string broken = TestData("corrupt/pillow_photoshop-200dpi-broken.jpg");
  TBitmap32 target;
  LoadJpegFile(target, broken);
  EXPECT_TRUE(target.SamePixels(test::DecodeWithDjpeg(broken)));
}

TEST(LoadJpegFile, HeaderAnnouncingTooManyPixelsIsRefusedWithAClearMessage) {
  TempDir dir;
  std::string photo = test::ReadFile(TestData("exif/Canon_40D.jpg"));
  const auto markers = test::MarkersBeforeScan(test::ToBytes(photo));
  const auto sof = std::find_if(markers.begin(), markers.end(),
                                [](const test::TMarker& m) { return m.Code == 0xC0; });
  ASSERT_NE(sof, markers.end());
  photo.replace(sof->Content + 1, 4, "\xFD\xE8\xFD\xE8");  // 65000 x 65000
  test::WriteFile(dir.File("huge.jpg"), photo);
  const std::string message = LoadMessage(dir.File("huge.jpg"));
  EXPECT_EQ(message.rfind("Cannot read " + dir.File("huge.jpg") + " (", 0), 0u) << message;
  EXPECT_NE(message.find("65000 x 65000"), std::string::npos) << message;
}

TEST(DecodeJpegBytes, DecodesMemoryAsTheInternalDecoderWithOpaqueColour) {
  TBitmap32 fromFile;
  LoadJpegFile(fromFile, TestData("exif/Canon_40D.jpg"));
  TBitmap32 fromBytes;
  DecodeJpegBytes(fromBytes, test::ToBytes(test::ReadFile(TestData("exif/Canon_40D.jpg"))),
                  "Canon_40D.jpg");
  EXPECT_TRUE(fromBytes.SamePixels(fromFile));

  TBitmap32 cmyk;
  DecodeJpegBytes(cmyk, test::ToBytes(test::ReadFile(TestData("exif/pillow_pil_sample_cmyk.jpg"))),
                  "cmyk");
  EXPECT_LE(test::MaxChannelDifference(
                cmyk, test::DecodeWithImageMagick(TestData("exif/pillow_pil_sample_cmyk.jpg"))),
            1);
}

TEST(DecodeJpegBytes, BadDataNamesTheSourceAndKeepsTheTarget) {
  TBitmap32 target = SentinelTarget();
  try {
    DecodeJpegBytes(target, test::ToBytes("GIF89a"), "picture.jfif");
    FAIL() << "no error";
  } catch (const EIJLError& e) {
    EXPECT_EQ(e.Stage(), "reading parameters of");
    EXPECT_NE(std::string(e.what()).find("picture.jfif"), std::string::npos);
  }
  ExpectUntouched(target);
  EXPECT_THROW(DecodeJpegBytes(target, TJpegBytes{}, "empty"), EIJLError);
  ExpectUntouched(target);
}

}  // namespace
}  // namespace quillfen
