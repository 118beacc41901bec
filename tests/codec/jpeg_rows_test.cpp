// TJpegRows: the library codec's decode handed out row by row.
#include "codec/jpeg_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/error.h"
#include "jpeg_fixtures.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

using test::TempDir;
using test::TestData;

// Every row of `file`, asked for one, five or sixteen at a time, as one picture.
TBitmap32 ReadAllRows(const std::string& file, std::int64_t maxPixels = kDefaultPixelLimit) {
  const TJpegBytes bytes = ReadJpegFileBytes(file);
  TJpegRows rows(bytes, file, maxPixels);
  TBitmap32 picture(rows.Width(), rows.Height());
  const int asks[] = {1, 5, TJpegRows::kMaxRows};
  for (int y = 0, call = 0; y < rows.Height(); ++call) {
    const int got = rows.ReadRows(std::min(asks[call % 3], rows.Height() - y));
    for (int i = 0; i < got; ++i, ++y) std::copy_n(rows.Row(i), rows.Width(), picture.ScanLine(y));
  }
  EXPECT_THROW(rows.NextRow(), Error);  // no row past the last
  return picture;
}

// The message of the Error `load` throws, with "EIJL" in front for a codec error.
std::string Failure(const std::function<void()>& load) {
  try {
    load();
  } catch (const EIJLError& e) {
    return std::string("EIJL ") + e.what();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

// Colour, grey, progressive, and a file that only lacks its end marker.
TEST(JpegRows, RowsAreThePictureLoadJpegFileGives) {
  TempDir dir;
  const std::string photo = test::ReadFile(TestData("exif/Canon_40D.jpg"));
  test::WriteFile(dir.File("noeoi.jpg"), photo.substr(0, photo.size() - 2));
  for (const std::string& file : {TestData("exif/Canon_40D.jpg"), TestData("exif/devil_grey.jpg"),
                                  TestData("exif/32-lens_data.jpeg"),
                                  TestData("orientation/Portrait_1.jpg"), dir.File("noeoi.jpg")}) {
    TBitmap32 whole;
    LoadJpegFile(whole, file);
    EXPECT_TRUE(ReadAllRows(file).SamePixels(whole)) << file;
  }
}

TEST(JpegRows, FourComponentFilesOnlyGiveTheirSize) {
  TempDir dir;
  const std::vector<std::uint8_t> cmyk(13 * 7 * 4, 120);
  test::WriteComponentJpeg(dir.File("cmyk.jpg"), 13, 7, 4, test::TRawSpace::AdobeCmyk, cmyk);
  const TJpegBytes bytes = ReadJpegFileBytes(dir.File("cmyk.jpg"));
  TJpegRows rows(bytes, "cmyk.jpg", kDefaultPixelLimit);
  EXPECT_FALSE(rows.RowsAreFinal());
  EXPECT_EQ(rows.Width(), 13);
  EXPECT_EQ(rows.Height(), 7);
  EXPECT_THROW(rows.NextRow(), Error);
}

// Whatever fails, and wherever (the header, the pixel limit, the start, a row in the
// middle), the error is the one the whole-picture decode raises.
TEST(JpegRows, BadFilesFailWithTheErrorsOfTheWholeDecode) {
  TempDir dir;
  test::WriteFile(dir.File("text.jpg"), "This is not a picture at all, only some text.");
  const std::string photo = test::ReadFile(TestData("orientation/Landscape_1.jpg"));
  test::WriteFile(dir.File("cut.jpg"), photo.substr(0, photo.size() * 2 / 3));
  const std::string progressive = test::ReadFile(TestData("exif/32-lens_data.jpeg"));
  test::WriteFile(dir.File("cutprog.jpg"), progressive.substr(0, progressive.size() * 2 / 3));
  test::WriteFile(dir.File("short.jpg"), photo.substr(0, 900));
  const std::vector<std::uint8_t> two(16 * 8 * 2, 90);
  test::WriteComponentJpeg(dir.File("two.jpg"), 16, 8, 2, test::TRawSpace::Unknown, two);
  struct Case {
    std::string File;
    std::int64_t MaxPixels;
  };
  const Case cases[] = {{dir.File("text.jpg"), kDefaultPixelLimit},
                        {dir.File("cut.jpg"), kDefaultPixelLimit},
                        {dir.File("cutprog.jpg"), kDefaultPixelLimit},
                        {dir.File("short.jpg"), kDefaultPixelLimit},
                        {dir.File("two.jpg"), kDefaultPixelLimit},
                        {TestData("corrupt/ianare_corrupted.jpg"), kDefaultPixelLimit},
                        {TestData("orientation/Landscape_1.jpg"), 1000}};
  for (const Case& c : cases) {
    TBitmap32 target;
    const std::string whole = Failure([&] { LoadJpegFile(target, c.File, c.MaxPixels); });
    EXPECT_NE(whole, "no error") << c.File;
    EXPECT_EQ(Failure([&] { ReadAllRows(c.File, c.MaxPixels); }), whole) << c.File;
  }
}

}  // namespace
}  // namespace quillfen
