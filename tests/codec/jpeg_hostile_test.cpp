// JPEG files made to cost time or to pass damage off as a picture. The scan budget: a
// progressive JPEG that repeats one tiny scan without end costs a pass over the picture's
// coefficients for each, so every decoder stops past kMaxScans with a clear error; a file
// within the budget decodes as before. Arithmetic-coded data cut short is an error like cut
// Huffman-coded data, on every decode path.
#include <gtest/gtest.h>

#include <functional>

#include "codec/jpeg_codec.h"
#include "codec/jpeg_rows.h"
#include "jpeg_fixtures.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

struct DecodePath {
  const char* Name;
  std::function<void(const std::string& path, const TJpegBytes& bytes)> Decode;
};

const std::vector<DecodePath>& DecodePaths() {
  static const std::vector<DecodePath> paths = {
      {"file",
       [](const std::string& path, const TJpegBytes&) {
         TBitmap32 picture;
         LoadJpegFile(picture, path);
       }},
      {"bytes",
       [](const std::string&, const TJpegBytes& bytes) {
         TBitmap32 picture;
         DecodeJpegBytes(picture, bytes, "scans.jpg");
       }},
      {"rows",
       [](const std::string& path, const TJpegBytes& bytes) {
         TJpegRows rows(bytes, path, kMaxPixels);
         for (int y = 0; y < rows.Height(); y += rows.ReadRows(TJpegRows::kMaxRows)) {
         }
       }},
  };
  return paths;
}

TEST(JpegScanBudget, AFileRepeatingAScanPastTheBudgetIsRefused) {
  test::TempDir dir;
  const std::string path = dir.File("scans.jpg");
  const TJpegBytes over = test::ScanRepeatingJpeg(256, 256, 2000);
  test::WriteFile(path, std::string(over.begin(), over.end()));
  for (const DecodePath& p : DecodePaths()) {
    try {
      p.Decode(path, over);
      ADD_FAILURE() << p.Name << ": decoded 2000 scans";
    } catch (const EIJLError& e) {
      EXPECT_NE(std::string(e.what()).find("more than 500 scans"), std::string::npos)
          << p.Name << ": " << e.what();
    }
  }
}

TEST(JpegScanBudget, AFileWithinTheBudgetDecodes) {
  test::TempDir dir;
  const std::string path = dir.File("scans.jpg");
  const TJpegBytes within = test::ScanRepeatingJpeg(64, 48, 400);
  test::WriteFile(path, std::string(within.begin(), within.end()));
  for (const DecodePath& p : DecodePaths()) EXPECT_NO_THROW(p.Decode(path, within)) << p.Name;
  TBitmap32 picture;
  DecodeJpegBytes(picture, within, "scans.jpg");
  EXPECT_EQ(picture.Width(), 64);
  EXPECT_NEAR(RedOf(picture.Pixel(10, 10)), 128, 2);
}

// Arithmetic-coded data gives no sign of its own when it runs short (the decoder reads zeros
// past the end, as it must for a scan whose encoder dropped its trailing zero bytes): the
// early end of the file is the sign, on every decode path.
TEST(JpegCutShort, ArithmeticCodedDataCutShortIsAnError) {
  test::TempDir dir;
  const std::string path = dir.File("cut.jpg");
  for (const bool progressive : {false, true}) {
    const TJpegBytes whole =
        test::EncodeCodedJpeg(test::PatternPicture(160, 120), progressive, true);
    for (const std::size_t keep : {whole.size() / 2, whole.size() - 40}) {
      const TJpegBytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
      test::WriteFile(path, std::string(cut.begin(), cut.end()));
      for (const DecodePath& p : DecodePaths())
        EXPECT_THROW(p.Decode(path, cut), EIJLError)
            << p.Name << (progressive ? " progressive" : " sequential") << " cut at " << keep;
    }
    test::WriteFile(path, std::string(whole.begin(), whole.end()));
    for (const DecodePath& p : DecodePaths()) EXPECT_NO_THROW(p.Decode(path, whole)) << p.Name;
  }
}

}  // namespace
}  // namespace quillfen
