// The two encoders' settings, and the internal codec object TJPEGImage.
#include <gtest/gtest.h>

#include <filesystem>

#include "codec/jpeg_codec.h"
#include "jpeg_fixtures.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

using test::TempDir;

// Writes `image` as a binary PPM (what cjpeg reads).
void WritePpm(const std::string& path, const TBitmap32& image) {
  // Alpha is dropped: cjpeg reads only red, green and blue.
  std::string data =
      "P6\n" + std::to_string(image.Width()) + " " + std::to_string(image.Height()) + "\n255\n";
  for (std::size_t i = 0; i < image.PixelCount(); ++i) {
    const TColor32 c = image.Bits()[i];
    data += static_cast<char>(RedOf(c));
    data += static_cast<char>(GreenOf(c));
    data += static_cast<char>(BlueOf(c));
  }
  test::WriteFile(path, data);
}

// Every call reuses in.ppm and cjpeg.jpg in dir, overwriting the previous call's files.
TJpegBytes Cjpeg(const TempDir& dir, const TBitmap32& image, const std::string& options) {
  WritePpm(dir.File("in.ppm"), image);
  const auto result =
      test::RunCommand("cjpeg " + options + " -outfile " + test::ShellQuote(dir.File("cjpeg.jpg")) +
                       " " + test::ShellQuote(dir.File("in.ppm")));
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  return test::ToBytes(test::ReadFile(dir.File("cjpeg.jpg")));
}

// cjpeg runs libjpeg with jpeg_set_defaults and jpeg_set_quality; -baseline forces baseline
// tables and -optimize fits the Huffman tables. Both encoders must match it byte for byte.
TEST(EncodeJpeg, SettingsAreLibjpegDefaultsWithBaselineAndForTheLibraryOptimisedTables) {
  TempDir dir;
  const TBitmap32 picture = test::PatternPicture(75, 41);
  for (const int quality : {5, 50, 90}) {
    // -baseline matches the encoders' forced baseline quantisation tables, so even quality 5 stays
    // comparable byte for byte.
    const std::string q = "-quality " + std::to_string(quality) + " -baseline";
    EXPECT_EQ(EncodeJpeg(picture, quality, TJpegCodec::Internal), Cjpeg(dir, picture, q))
        << quality;
    EXPECT_EQ(EncodeJpeg(picture, quality, TJpegCodec::Library),
              Cjpeg(dir, picture, q + " -optimize -sample 2x2"))
        << quality;
  }
}

TEST(EncodeJpeg, BothCodecsWriteBaselineJfifWithFourTwoZeroChroma) {
  const TBitmap32 picture = test::PatternPicture(48, 32);
  for (const TJpegCodec codec : {TJpegCodec::Library, TJpegCodec::Internal}) {
    const TJpegBytes jpeg = EncodeJpeg(picture, 75, codec);
    const auto markers = test::MarkersBeforeScan(jpeg);
    ASSERT_GE(markers.size(), 2u);
    EXPECT_EQ(markers[0].Code, 0xE0);  // APP0 first
    EXPECT_EQ(std::string(jpeg.begin() + markers[0].Content, jpeg.begin() + markers[0].Content + 5),
              std::string("JFIF\0", 5));
    const auto sof = std::find_if(markers.begin(), markers.end(),
                                  [](const test::TMarker& m) { return m.Code == 0xC0; });
    ASSERT_NE(sof, markers.end());
    const std::size_t at = sof->Content;
    // SOF content is precision (1 byte), height (2), width (2) and component count (1) at offset
    // 5. Three bytes per component follow (id, sampling, table), so the sampling bytes sit at 7,
    // 10 and 13.
    EXPECT_EQ(jpeg[at + 5], 3);      // three components
    EXPECT_EQ(jpeg[at + 7], 0x22);   // luma sampled 2x2
    EXPECT_EQ(jpeg[at + 10], 0x11);  // Cb
    EXPECT_EQ(jpeg[at + 13], 0x11);  // Cr
  }
}

TEST(EncodeJpeg, LibraryCodecFitsMoreQualityIntoTheSameSize) {
  TBitmap32 photo;
  LoadJpegFile(photo, test::TestData("exif/Konica_Minolta_DiMAGE_Z3.jpg"));
  // At both qualities, the Library codec's output must be the smaller of the two.
  for (const int quality : {40, 85})
    EXPECT_LT(EncodeJpeg(photo, quality, TJpegCodec::Library).size(),
              EncodeJpeg(photo, quality, TJpegCodec::Internal).size());
  // And the size falls with the quality, which the quality search relies on.
  EXPECT_LT(EncodeJpeg(photo, 40, TJpegCodec::Library).size(),
            EncodeJpeg(photo, 85, TJpegCodec::Library).size());
}

TEST(TJPEGImage, EncodesOnDemandAndKeepsDataUntilANewPicture) {
  TempDir dir;
  const TBitmap32 picture = test::PatternPicture(30, 20);
  TJPEGImage jpeg;
  jpeg.AssignBitmap(picture);
  EXPECT_EQ(jpeg.Width(), 30);
  EXPECT_EQ(jpeg.Height(), 20);
  // Assigning a picture encodes nothing yet.
  EXPECT_TRUE(jpeg.Data().empty());

  jpeg.Quality = 60;
  jpeg.WriteToFile(dir.File("a.jpg"));  // nothing held: encodes first
  const TJpegBytes at60 = EncodeJpeg(picture, 60, TJpegCodec::Internal);
  EXPECT_EQ(jpeg.Data(), at60);
  EXPECT_EQ(test::ToBytes(test::ReadFile(dir.File("a.jpg"))), at60);

  jpeg.Quality = 95;  // a new quality alone keeps the data
  TJpegBytes stream = {0x42};
  jpeg.WriteToStream(stream);
  // WriteToStream appends to what the stream already holds, so the leading 0x42 stays in place.
  ASSERT_EQ(stream.size(), 1 + at60.size());
  EXPECT_EQ(stream[0], 0x42);
  EXPECT_TRUE(std::equal(at60.begin(), at60.end(), stream.begin() + 1));

  jpeg.Encode();
  // Only an explicit Encode applies the quality set after data was already held.
  EXPECT_EQ(jpeg.Data(), EncodeJpeg(picture, 95, TJpegCodec::Internal));

  jpeg.AssignBitmap(test::PatternPicture(8, 8));
  // A new picture discards the encoded data.
  EXPECT_TRUE(jpeg.Data().empty());
  EXPECT_EQ(jpeg.Width(), 8);
}

TEST(TJPEGImage, HoldsACopyOfThePicture) {
  TBitmap32 picture = test::PatternPicture(16, 16);
  TJPEGImage jpeg;
  jpeg.AssignBitmap(picture);
  // The comma operator runs Encode first and then copies the resulting data.
  const TJpegBytes before = (jpeg.Encode(), jpeg.Data());
  picture.Clear(Color32(0, 0, 0));
  jpeg.Encode();
  // Clearing the caller's bitmap leaves the encoding unchanged, so AssignBitmap must have kept its
  // own pixels.
  EXPECT_EQ(jpeg.Data(), before);
}

TEST(TJPEGImage, UnwritableFileNamesTheFile) {
  TempDir dir;
  TJPEGImage jpeg;
  jpeg.AssignBitmap(test::PatternPicture(8, 8));
  try {
    jpeg.WriteToFile(dir.File("missing/out.jpg"));
    FAIL() << "no error";
  } catch (const Error& e) {
    // rfind at position 0 tests for a prefix: the message must begin with the path followed by a
    // carriage return.
    EXPECT_EQ(std::string(e.what()).rfind(dir.File("missing/out.jpg") + "\r", 0), 0u);
  }
  // Encoding with no picture assigned throws.
  EXPECT_THROW(TJPEGImage().Encode(), Error);
}

}  // namespace
}  // namespace quillfen
