// Files made to cost memory or time: tiny files whose headers announce huge pictures, and
// things that are not files at all. Each is refused at once, before memory that grows with
// the announced size is taken.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "codec/jpeg_codec.h"
#include "formats/picture_loader.h"
#include "support/hostile_pictures.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

struct HostileCase {
  const char* Name;
  const char* File;
  std::function<std::string()> Bytes;
  const char* Message;  // part of the error
};

// Decodes `path` in a child process and returns its peak memory in MB, and whether the
// load was refused with `message`.
struct ChildResult {
  long PeakMb = -1;
  bool RefusedAsExpected = false;
};
ChildResult LoadInChild(const std::string& path, const std::string& message) {
  // The child starts with the pages the parent holds: what earlier tests left in the heap
  // is given back first, so that the peak is the load's own.
  ::malloc_trim(0);
  const pid_t child = fork();
  if (child == 0) {
    try {
      TBitmap32 picture;
      LoadPicture(path, picture);
      _exit(2);  // loaded: not refused
    } catch (const Error& e) {
      _exit(std::strstr(e.what(), message.c_str()) != nullptr ? 0 : 3);
    }
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return {usage.ru_maxrss / 1024, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

class HostileFile : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsRefusedBeforeItsMemoryIsTaken) {
  const HostileCase& c = GetParam();
  test::TempDir dir;
  const std::string path = dir.File(c.File);
  test::WriteFile(path, c.Bytes());
  const ChildResult result = LoadInChild(path, c.Message);
  EXPECT_TRUE(result.RefusedAsExpected) << c.Name;
  // A 15000 x 15000 picture alone is 900 MB.
  EXPECT_LT(result.PeakMb, 200) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Crafted, HostileFile,
    testing::Values(HostileCase{"PngWide", "wide.png", [] { return test::HugePng(2147483647, 1); },
                                "too large"},
                    HostileCase{"PngDeflateBomb", "bomb.png",
                                [] { return test::HugePng(15000, 15000); }, "too large"},
                    HostileCase{"TiffDeflateBomb", "bomb.tif",
                                [] { return test::HugeTiff(15000, 15000); }, "too large"},
                    HostileCase{"BmpRle8Bomb", "bomb.bmp",
                                [] { return test::HugeRle8Bmp(15000, 15000); }, "too large"},
                    HostileCase{"JpegClaimingTooMuch", "big.jpg",
                                [] { return test::TruncatedJpeg(15000, 15000); }, "too large"},
                    // Within the limit, but far too short for what it announces.
                    HostileCase{"JpegTooShort", "short.jpg",
                                [] { return test::TruncatedJpeg(9000, 9000); },
                                "ends before its picture"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(HostileFile, NotARegularFileIsRefusedAtOnce) {
  test::TempDir dir;
  const std::string fifo = dir.File("pipe.png"), folder = dir.File("folder.jpg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {fifo, "not a regular file"},
      {dir.File("pipe.jpg"), "not a regular file"},
      {folder, "is a folder"},
      {dir.File("device.bmp"), "not a regular file"},
      {dir.File("missing.tif"), "does not exist"},
  };
  ASSERT_EQ(mkfifo(cases[1].first.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", cases[3].first);
  for (const auto& [path, message] : cases) {
    TBitmap32 picture;
    try {
      if (path.ends_with(".jpg"))
        LoadJpegFile(picture, path);
      else
        LoadPicture(path, picture);
      ADD_FAILURE() << path << " loaded";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(HostileFile, ACompressedStreamThatEndsBeforeThePictureIsAnError) {
  test::TempDir dir;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"half.png", test::HugePng(800, 600, 300)},
      {"half.tif", test::HugeTiff(800, 600, 300)},
      {"whole.png", test::HugePng(800, 600)},
      {"whole.tif", test::HugeTiff(800, 600)},
  };
  for (const auto& [name, bytes] : cases) {
    test::WriteFile(dir.File(name), bytes);
    TBitmap32 picture;
    if (name.starts_with("half"))
      EXPECT_THROW(LoadPicture(dir.File(name), picture), Error) << name;
    else
      EXPECT_NO_THROW(LoadPicture(dir.File(name), picture)) << name;
  }
}

// A large file of the wrong kind is refused by its first bytes: a sparse 2000 MB file costs
// no more than a small one, and the error is the decoder's own.
TEST(HostileFile, ALargeFileOfTheWrongKindIsRefusedByItsFirstBytes) {
  test::TempDir dir;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x.jpg", "not a JPEG file"}, {"x.png", "PNG"}, {"x.tif", "TIFF"}, {"x.bmp", "BMP"},
      {"x.psd", "Photoshop"},
  };
  for (const auto& [name, message] : cases) {
    const std::string path = dir.File(name);
    test::WriteFile(path, "GIF89a");
    ASSERT_EQ(truncate(path.c_str(), off_t{2000} << 20), 0);
    ::malloc_trim(0);
    const pid_t child = fork();
    if (child == 0) {
      TBitmap32 picture;
      try {
        if (name.ends_with(".jpg"))
          LoadJpegFile(picture, path);
        else
          LoadPicture(path, picture);
      } catch (const Error& e) {
        _exit(std::string(e.what()).find(message) != std::string::npos ? 0 : 3);
      }
      _exit(2);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " " << status;
    EXPECT_LT(usage.ru_maxrss / 1024, 100) << name;
    // A small file of the wrong kind gives the same error.
    test::WriteFile(path, "GIF89a");
    TBitmap32 picture;
    try {
      if (name.ends_with(".jpg"))
        LoadJpegFile(picture, path);
      else
        LoadPicture(path, picture);
      ADD_FAILURE() << name << " loaded";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(HostileFile, ARaisedLimitLetsALargePictureThrough) {
  test::TempDir dir;
  const std::string path = dir.File("wide.png");
  test::WriteFile(path, test::HugePng(4000, 3000));
  TBitmap32 picture;
  EXPECT_THROW(LoadPicture(path, picture, TDecodeOptions{10'000'000}), Error);
  LoadPicture(path, picture, TDecodeOptions{12'000'000});
  EXPECT_EQ(picture.Width(), 4000);
  EXPECT_EQ(picture.Pixel(3999, 2999), Color32(0, 0, 0));
}

}  // namespace
}  // namespace quillfen
