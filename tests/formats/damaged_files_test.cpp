// Damaged and hostile files: each gives an Error that names the file, leaves the target
// picture as it was, and never crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "codec/jpeg_codec.h"
#include "formats/picture_loader.h"
#include "support/hostile_pictures.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

std::vector<std::string> DamagedFiles() {
  std::vector<std::string> files;
  const auto add = [&](const std::string& folder, auto keep) {
    for (std::string& file : test::TestDataFiles(folder, keep)) files.push_back(std::move(file));
  };
  const auto all = [](const std::string&) { return true; };
  add("bmp/b", all);
  add("png", [](const std::string& n) { return n[0] == 'x' && n.ends_with(".png"); });
  add("corrupt", all);
  std::sort(files.begin(), files.end());
  return files;
}

// Files of these folders whose damage lies in parts the decoders never need: they decode,
// and the test checks that they give the expected picture.
struct THarmless {
  std::string Reason;
  std::string SamePictureAs;  // a good file with the same pixels, or empty
};
const std::map<std::string, THarmless> kHarmless = {
    {"bmp/b/badbitssize.bmp", {"only the unused image-size field is wrong", "bmp/g/pal1.bmp"}},
    {"bmp/b/baddens1.bmp", {"only the unused resolution fields are wrong", "bmp/g/pal1.bmp"}},
    {"bmp/b/baddens2.bmp", {"only the unused resolution fields are wrong", "bmp/g/pal1.bmp"}},
    {"bmp/b/badfilesize.bmp", {"only the unused file-size field is wrong", "bmp/g/pal1.bmp"}},
    {"bmp/b/badrle.bmp", {"runs past the end of a row: clipped, as browsers draw it", ""}},
    {"bmp/b/badrle4.bmp", {"runs past the end of a row: clipped, as browsers draw it", ""}},
    {"bmp/b/badrle4bis.bmp", {"runs past the end of a row: clipped, as browsers draw it", ""}},
    {"bmp/b/badrle4ter.bmp", {"runs past the end of a row: clipped, as browsers draw it", ""}},
    {"bmp/b/badrlebis.bmp", {"runs past the end of a row: clipped, as browsers draw it", ""}},
    {"bmp/b/badrleter.bmp", {"runs past the end of a row: clipped, as browsers draw it", ""}},
    {"corrupt/pillow_crash-0da013a13571cc8eb457a39fee8db18f8a3c7127.tif",
     {"libtiff reads it completely; its tags are merely out of order", ""}},
    {"corrupt/pillow_photoshop-200dpi-broken.jpg",
     {"16 stray bytes before a marker, which libjpeg skips", ""}},
    {"corrupt/pillow_psd-oob-write.psd", {"its layers are damaged, the merged image is not", ""}},
    {"corrupt/pillow_psd-oob-write-overflow.psd",
     {"its layers are damaged, the merged image is not", ""}},
};

class DamagedFileTest : public testing::TestWithParam<std::string> {};

TEST_P(DamagedFileTest, FailsCleanlyAndKeepsTheTarget) {
  const std::string path = test::TestData(GetParam());
  TBitmap32 target(3, 2, Color32(1, 2, 3));
  const TBitmap32 before = target;
  // The libraries' own warnings and errors must not reach the terminal.
  testing::internal::CaptureStderr();
  const auto stderrIsQuiet = [] { EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); };
  if (kHarmless.count(GetParam())) {
    const THarmless& harmless = kHarmless.at(GetParam());
    LoadPicture(path, target);
    stderrIsQuiet();
    EXPECT_FALSE(target.Empty()) << harmless.Reason;
    if (!harmless.SamePictureAs.empty()) {
      TBitmap32 good;
      LoadPicture(test::TestData(harmless.SamePictureAs), good);
      EXPECT_TRUE(target.SamePixels(good)) << harmless.Reason;
    }
    return;
  }
  try {
    LoadPicture(path, target);
    ADD_FAILURE() << GetParam() << " decoded without an error";
  } catch (const EUnknownPictureType&) {
    ADD_FAILURE() << GetParam() << " was not recognised by its extension";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  stderrIsQuiet();
  EXPECT_TRUE(target.SamePixels(before));
}

INSTANTIATE_TEST_SUITE_P(SharedTestData, DamagedFileTest, testing::ValuesIn(DamagedFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return test::ParamName(info.param);
                         });

// Old-style JPEG data inside a TIFF (compression 6): a whole stream decodes to its picture;
// damaged or cut entropy-coded data is an error, as in a JPEG file, not a grey patch.
TEST(DamagedJpegInTiff, OldStyleJpegDataThatIsDamagedOrCutIsAnError) {
  TBitmap32 photo(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      photo.SetPixel(
          x, y, Color32(static_cast<std::uint8_t>(x * 4), 90, static_cast<std::uint8_t>(y * 5)));
  const TJpegBytes jpeg = EncodeJpeg(photo, 90, TJpegCodec::Library);
  const std::string whole(jpeg.begin(), jpeg.end());
  // The entropy-coded data starts after the scan header.
  const std::size_t sos = whole.find("\xFF\xDA");
  ASSERT_NE(sos, std::string::npos);
  const std::size_t data = sos + 2 + (static_cast<unsigned char>(whole[sos + 2]) << 8) +
                           static_cast<unsigned char>(whole[sos + 3]);
  std::string damaged = whole;
  for (std::size_t i = data + (whole.size() - data) / 2; i < data + (whole.size() - data) / 2 + 40;
       ++i)
    damaged[i] = (i % 2 == 0) ? '\xFF' : '\xD4';  // stray markers in the data
  const std::string cut = whole.substr(0, data + (whole.size() - data) / 2);

  test::TempDir dir;
  TBitmap32 picture;
  test::WriteFile(dir.File("whole.tif"), test::OldJpegTiff(whole, 64, 48));
  LoadPicture(dir.File("whole.tif"), picture);
  ASSERT_EQ(picture.Width(), 64);
  TBitmap32 direct;
  DecodeJpegBytes(direct, jpeg, "direct.jpg");
  double difference = 0;  // mean over every channel of every pixel
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const TColor32 a = picture.Pixel(x, y), b = direct.Pixel(x, y);
      difference += std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) +
                    std::abs(BlueOf(a) - BlueOf(b));
    }
  EXPECT_LT(difference / (64 * 48 * 3), 4.0);
  for (const auto& [name, bytes] : {std::pair{"damaged.tif", damaged}, {"cut.tif", cut}}) {
    test::WriteFile(dir.File(name), test::OldJpegTiff(bytes, 64, 48));
    TBitmap32 target(3, 3);
    try {
      LoadPicture(dir.File(name), target);
      ADD_FAILURE() << name << " decoded";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    EXPECT_EQ(target.Width(), 3) << name;
  }
}

}  // namespace
}  // namespace quillfen
