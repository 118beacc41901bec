/*
 * Exercises the file helpers against real folders. WriteFileAtomically writes whole files, may
 * refuse an existing target, and leaves no temporary names behind. RenameNoReplace reports refusal
 * as an errno value. RemoveStaleTempFiles and RemoveStaleTempFolders delete only leftovers whose
 * embedded process id belongs to an ended process. TTempFolder is a folder closed to others that
 * is removed with its contents when the object goes out of scope.
 */
#include "engine/file_ops.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/error.h"
#include "base/file_io.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;

TEST(FileOps, AtomicWriteLeavesNoPartialFileAndHonoursReplace) {
  test::TempDir dir;
  const std::string target = dir.File("out.jpg");
  WriteFileAtomically(target, {1, 2, 3});
  EXPECT_EQ(test::ReadFile(target), std::string("\x01\x02\x03", 3));
  // With replace off, an existing target makes the write throw, and the earlier bytes stay.
  EXPECT_THROW(WriteFileAtomically(target, {9}, /*replace=*/false), Error);
  EXPECT_EQ(test::ReadFile(target), std::string("\x01\x02\x03", 3));
  WriteFileAtomically(target, {9});
  EXPECT_EQ(test::ReadFile(target), "\x09");
  // A missing parent folder fails too; the count below shows that none of these writes left a
  // temporary file.
  EXPECT_THROW(WriteFileAtomically(dir.File("missing/out.jpg"), {1}), Error);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // no temporary names left behind
}

TEST(FileOps, EveryLegalNameLengthCanBeWrittenWithoutReplacing) {
  test::TempDir dir;
  // Total name lengths including the 4-byte '.jpg', up to 255, the longest single name common
  // Linux file systems take.
  for (const std::size_t length : {243u, 254u, 255u}) {
    const std::string target = dir.File(std::string(length - 4, 'n') + ".jpg");
    WriteFileAtomically(target, {7}, /*replace=*/false);
    EXPECT_EQ(test::ReadFile(target), "\x07") << length;
    // A refused second write throws the specific ETargetExists, and the first file's byte stays.
    EXPECT_THROW(WriteFileAtomically(target, {8}, false), ETargetExists) << length;
    EXPECT_EQ(test::ReadFile(target), "\x07") << length;
  }
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.Path())) entries += e.exists();
  EXPECT_EQ(entries, 3);
}

TEST(FileOps, NoReplaceRenameKeepsAFileThatTookTheNameFirst) {
  test::TempDir dir;
  test::WriteFile(dir.File("mine"), "new");
  test::WriteFile(dir.File("theirs"), "old");
  // Refusal is returned as EEXIST rather than thrown, with both files unchanged; success returns 0
  // and moves the file.
  EXPECT_EQ(RenameNoReplace(dir.File("mine"), dir.File("theirs")), EEXIST);
  EXPECT_EQ(test::ReadFile(dir.File("theirs")), "old");
  EXPECT_EQ(test::ReadFile(dir.File("mine")), "new");
  EXPECT_EQ(RenameNoReplace(dir.File("mine"), dir.File("free")), 0);
  EXPECT_EQ(test::ReadFile(dir.File("free")), "new");
  EXPECT_FALSE(fs::exists(dir.File("mine")));
}

// Temporary names of a process that is gone are removed; those of a running process, of
// this one, and names that only look alike stay.
TEST(FileOps, StaleTempFilesOfDeadProcessesAreRemoved) {
  test::TempDir dir;
  // A child that exits at once gives the id of a process that has ended once waitpid has reaped
  // it.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string mine = std::to_string(getpid());
  // Only a leading-dot '.qf-<pid>-<6 chars>.part' name of the ended child goes. Pid 1, this
  // process's pid, a suffix of another length and a name without the dot stay.
  const std::vector<std::pair<std::string, bool>> cases = {
      {".qf-" + dead + "-a1B2c3.part", true},  {".qf-1-a1B2c3.part", false},  // init runs
      {".qf-" + mine + "-a1B2c3.part", false}, {".qf-" + dead + "-short.part", false},
      {"qf-" + dead + "-a1B2c3.part", false},  {"photo.jpg", false},
  };
  for (const auto& [name, _] : cases) test::WriteFile(dir.File(name), "x");
  // The return value counts the files removed.
  EXPECT_EQ(RemoveStaleTempFiles(dir.Path().string()), 1);
  for (const auto& [name, removed] : cases) EXPECT_EQ(fs::exists(dir.File(name)), !removed) << name;
}

TEST(FileOps, StaleTempFoldersOfDeadProcessesAreRemoved) {
  test::TempDir base;
  // TMPDIR points at a private folder so the scan sees only this test's folders; the old value is
  // put back at the end.
  const char* old = getenv("TMPDIR");
  const std::string saved = old ? old : "";
  setenv("TMPDIR", base.Path().c_str(), 1);
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  // A folder shaped like the ended child's temp folder, with a file inside, so its removal must
  // take the contents too.
  const fs::path stale = base.Path() / ("quillfen-" + std::to_string(child) + "-Ab12Cd");
  fs::create_directories(stale);
  test::WriteFile((stale / "##TMPCompress##.JPG").string(), "x");
  std::string live;
  {
    TTempFolder temp;
    live = temp.Path();
    // The folder of this process's live TTempFolder is not counted and survives the scan.
    EXPECT_EQ(RemoveStaleTempFolders(), 1);
    EXPECT_TRUE(fs::exists(live));
  }
  EXPECT_FALSE(fs::exists(stale));
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST(FileOps, TempFolderIsPrivateAndRemoved) {
  std::string path;
  {
    TTempFolder temp;
    path = temp.Path();
    test::WriteFile(temp.File("x"), "data");
    // The folder carries no permission bits for others.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_all, fs::perms::none);
  }
  // Leaving scope removed the folder, although it still held a file.
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace quillfen
