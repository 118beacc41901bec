#include "engine/file_ops.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "image/error.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;

TEST(FileOps, AtomicWriteLeavesNoPartialFileAndHonoursReplace) {
  test::TempDir dir;
  const std::string target = dir.File("out.jpg");
  WriteFileAtomically(target, {1, 2, 3});
  EXPECT_EQ(test::ReadFile(target), std::string("\x01\x02\x03", 3));
  EXPECT_THROW(WriteFileAtomically(target, {9}, /*replace=*/false), Error);
  EXPECT_EQ(test::ReadFile(target), std::string("\x01\x02\x03", 3));
  WriteFileAtomically(target, {9});
  EXPECT_EQ(test::ReadFile(target), "\x09");
  EXPECT_THROW(WriteFileAtomically(dir.File("missing/out.jpg"), {1}), Error);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // no temporary names left behind
}

TEST(FileOps, TempFolderIsPrivateAndRemoved) {
  std::string path;
  {
    TTempFolder temp;
    path = temp.Path();
    test::WriteFile(temp.File("x"), "data");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_all, fs::perms::none);
  }
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace quillfen
