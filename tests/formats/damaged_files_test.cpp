// Damaged and hostile files: each gives an Error that names the file, leaves the target
// picture as it was, and never crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/picture_loader.h"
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

}  // namespace
}  // namespace quillfen
