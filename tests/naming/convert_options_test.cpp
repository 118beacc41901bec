/*
 * Tests how TConvertOptions names output files. It covers when the overwrite question is asked and
 * what its text says, how the name counter advances even when an answer is no, how CheckTarget
 * spots the source under another path, and what counts as an existing target. It also checks
 * copying the source's modification time onto the target. TAnsweringFrontEnd stands in for the
 * user: it gives a fixed answer and records each question. The stat and utimensat helpers read and
 * set times to the nanosecond.
 */
#include "naming/convert_options.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;

// A front end that answers every overwrite question the same way and keeps what it was asked.
class TAnsweringFrontEnd : public TFrontEnd {
 public:
  explicit TAnsweringFrontEnd(bool answer) : FAnswer(answer) {}
  // Naming should only ever talk to the user through the overwrite question, so any plain message
  // fails the test.
  void ShowMessage(const std::string&) override { ADD_FAILURE() << "no message expected"; }
  bool AskOverwrite(const std::string& path, const std::string& question) override {
    Paths.push_back(path);
    Questions.push_back(question);
    return FAnswer;
  }
  std::vector<std::string> Paths;
  std::vector<std::string> Questions;

 private:
  bool FAnswer;
};

// Switches naming from a prefix to a counter pattern that starts at the given number.
TConvertSettings CounterRule(const std::string& pattern, int start) {
  TConvertSettings s;
  s.NamePrefix = false;
  s.NameCounter = true;
  s.NumberName = pattern;
  s.StartCounting = start;
  return s;
}

TEST(OverwriteQuestion, AskedOnlyWhenTheTargetExistsAndTheAnswerIsHonoured) {
  test::TempDir dir;
  const std::string source = dir.File("Beach 01.png");
  const std::string target = dir.File("comp_Beach 01.jpg");
  test::WriteFile(source, "source");
  const TMessageTable messages;

  TAnsweringFrontEnd no(false);
  TConvertOptions options{TConvertSettings{}};
  // With default settings the name gets the comp_ prefix and a .jpg extension, and no question is
  // asked because the target does not exist yet.
  EXPECT_EQ(options.GetTargetFileName(source, no, messages), target);
  EXPECT_TRUE(no.Questions.empty());

  test::WriteFile(target, "earlier output");
  // Once the target exists, a no answer gives an empty name, which the caller takes to mean skip
  // this file.
  EXPECT_EQ(options.GetTargetFileName(source, no, messages), "");
  ASSERT_EQ(no.Questions.size(), 1u);
  EXPECT_EQ(no.Paths[0], target);
  EXPECT_EQ(no.Questions[0], "There already exists a file with the name:\n" + target +
                                 "\n\nDo you like to overwrite this file?");

  TAnsweringFrontEnd yes(true);
  EXPECT_EQ(options.GetTargetFileName(source, yes, messages), target);
  EXPECT_EQ(yes.Questions.size(), 1u);
  EXPECT_EQ(test::ReadFile(target), "earlier output") << "naming never writes";
}

TEST(OverwriteQuestion, UsesTheCurrentLanguagesText) {
  test::TempDir dir;
  test::WriteFile(dir.File("comp_a.jpg"), "x");
  TMessageTable messages;
  // The placeholder %1% is replaced by the target path at every place it occurs, not only the
  // first.
  messages.SetText(TMessage::Str5, "Datei %1% ersetzen? (%1%)");
  TAnsweringFrontEnd yes(true);
  TConvertOptions options{TConvertSettings{}};
  const std::string target = dir.File("comp_a.jpg");
  EXPECT_EQ(options.GetTargetFileName(dir.File("a.png"), yes, messages), target);
  ASSERT_EQ(yes.Questions.size(), 1u);
  EXPECT_EQ(yes.Questions[0], "Datei " + target + " ersetzen? (" + target + ")");
}

TEST(OverwriteQuestion, APatternWithoutDigitsMeetsTheFirstOutputAndTheCounterStillMoves) {
  test::TempDir dir;
  const TMessageTable messages;
  TAnsweringFrontEnd no(false);
  TConvertOptions options(CounterRule("Holiday", 1));
  const std::string first = options.GetTargetFileName(dir.File("a.png"), no, messages);
  EXPECT_EQ(first, dir.File("Holiday.jpg"));
  test::WriteFile(first, "written");
  EXPECT_EQ(options.GetTargetFileName(dir.File("b.png"), no, messages), "");
  EXPECT_EQ(no.Questions.size(), 1u);
  // Each call uses up a number even when the answer is no: starting at 1, the two calls use 1 and
  // 2, leaving 3. The settings copy follows along, so a later save carries on from there.
  EXPECT_EQ(options.Counter(), 3);
  EXPECT_EQ(options.Settings().StartCounting, 3);
}

TEST(OverwriteQuestion, ADeclinedNameStillUsesUpItsNumber) {
  test::TempDir dir;
  test::WriteFile(dir.File("n_05.jpg"), "x");
  const TMessageTable messages;
  TAnsweringFrontEnd no(false);
  TConvertOptions options(CounterRule("n_##", 5));
  EXPECT_EQ(options.GetTargetFileName(dir.File("a.png"), no, messages), "");
  // The declined n_05 is not offered again; the next file gets n_06, which is free, so no second
  // question is asked.
  EXPECT_EQ(options.GetTargetFileName(dir.File("b.png"), no, messages), dir.File("n_06.jpg"));
  EXPECT_EQ(no.Questions.size(), 1u);
}

TEST(OverwriteQuestion, TheSourceItselfIsNeverReplacedWithoutAYes) {
  test::TempDir dir;
  const std::string source = dir.File("a.jpg");
  test::WriteFile(source, "photo");
  TConvertSettings inPlace;
  inPlace.Prefix = "";
  TConvertOptions options(inPlace);
  // An empty prefix makes the target name the same as the source itself.
  EXPECT_EQ(options.AssignTargetFileName(source), source);
  EXPECT_EQ(CheckTarget(source, source), TTargetState::IsSource);

  // The same file under another spelling: through a link, or through a detour.
  fs::create_directory(dir.File("sub"));
  fs::create_symlink(source, dir.File("link.jpg"));
  EXPECT_EQ(CheckTarget(source, dir.File("link.jpg")), TTargetState::IsSource);
  // A path through a symlink, or one that goes into sub and back out with .., still counts as the
  // source.
  EXPECT_EQ(CheckTarget(source, dir.File("sub/../a.jpg")), TTargetState::IsSource);

  TAnsweringFrontEnd no(false);
  // Even when target and source are the same file, the user is asked, and a no still gives an
  // empty name.
  EXPECT_EQ(TConvertOptions::ConfirmTarget(source, source, no, TMessageTable()), "");
  EXPECT_EQ(no.Questions.size(), 1u);
}

TEST(OverwriteQuestion, WhatCountsAsExisting) {
  test::TempDir dir;
  const std::string source = dir.File("a.png");
  test::WriteFile(source, "photo");
  test::WriteFile(dir.File("other.jpg"), "x");
  fs::create_directory(dir.File("folder.jpg"));
  // A symlink whose target is missing still counts as an existing target.
  fs::create_symlink(dir.File("nowhere"), dir.File("dangling.jpg"));
  EXPECT_EQ(CheckTarget(source, dir.File("free.jpg")), TTargetState::Free);
  // A target whose parent folder is missing is reported as free.
  EXPECT_EQ(CheckTarget(source, dir.File("missing/free.jpg")), TTargetState::Free);
  EXPECT_EQ(CheckTarget(source, dir.File("other.jpg")), TTargetState::Exists);
  EXPECT_EQ(CheckTarget(source, dir.File("folder.jpg")), TTargetState::Exists);
  EXPECT_EQ(CheckTarget(source, dir.File("dangling.jpg")), TTargetState::Exists);
  // A source deleted before its name is checked does not hide an existing target.
  EXPECT_EQ(CheckTarget(dir.File("gone.png"), dir.File("other.jpg")), TTargetState::Exists);
}

// The modification time of a file, to the nanosecond.
timespec ModificationTime(const std::string& path) {
  // The struct is zeroed first, so a failed stat reads back as zero times rather than leftover
  // garbage.
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mtim;
}

void SetModificationTime(const std::string& path, time_t seconds, long nanoseconds) {
  // Access and modification times are set to the same value; flag 0 makes utimensat follow
  // symlinks.
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

TEST(TargetFileDate, TheTargetTakesTheSourcesDateOnlyWhenAsked) {
  test::TempDir dir;
  const std::string source = dir.File("a.png");
  const std::string target = dir.File("comp_a.jpg");
  test::WriteFile(source, "photo");
  test::WriteFile(target, "jpeg bytes");
  // A nonzero nanosecond part lets the test show that the copy keeps time below one second.
  SetModificationTime(source, 981173106, 123456789);  // 2001-02-03 04:05:06 UTC
  const timespec before = ModificationTime(target);

  TConvertOptions off{TConvertSettings{}};
  off.SetTargetFileDate(source, target);
  EXPECT_TRUE(SameTime(ModificationTime(target), before));

  TConvertSettings keep;
  keep.KeepFileDate = true;
  TConvertOptions on(keep);
  on.SetTargetFileDate(source, target);
  EXPECT_TRUE(SameTime(ModificationTime(target), ModificationTime(source)));
  EXPECT_EQ(ModificationTime(target).tv_nsec, 123456789);
  // Copying the date must change the time only, never the file's contents.
  EXPECT_EQ(test::ReadFile(target), "jpeg bytes");
}

TEST(TargetFileDate, WorksFromARealPicture) {
  test::TempDir dir;
  const std::string source = test::TestData("png/basn0g01.png");
  const std::string target = dir.File("comp_basn0g01.jpg");
  test::WriteFile(target, "jpeg bytes");
  // An old time of 1000 seconds makes a real copy from the source easy to see.
  SetModificationTime(target, 1000, 0);
  EXPECT_TRUE(CopyFileDate(source, target));
  EXPECT_TRUE(SameTime(ModificationTime(target), ModificationTime(source)));
}

TEST(TargetFileDate, WhatCannotBeOpenedIsSkippedSilently) {
  test::TempDir dir;
  const std::string source = dir.File("a.png");
  test::WriteFile(source, "photo");
  TConvertSettings keep;
  keep.KeepFileDate = true;
  TConvertOptions options(keep);

  // A missing target is left missing; the date step only touches files that already exist.
  options.SetTargetFileDate(source, dir.File("missing.jpg"));
  EXPECT_FALSE(fs::exists(dir.File("missing.jpg"))) << "the date step never makes a file";
  EXPECT_FALSE(CopyFileDate(source, dir.File("missing.jpg")));

  fs::create_directory(dir.File("folder.jpg"));
  SetModificationTime(dir.File("folder.jpg"), 1000, 0);
  // A folder target is refused, and its time is left as it was.
  EXPECT_FALSE(CopyFileDate(source, dir.File("folder.jpg")));
  EXPECT_EQ(ModificationTime(dir.File("folder.jpg")).tv_sec, 1000);

  test::WriteFile(dir.File("t.jpg"), "x");
  SetModificationTime(dir.File("t.jpg"), 1000, 0);
  // A missing source makes the copy fail, and the target's time is left alone.
  EXPECT_FALSE(CopyFileDate(dir.File("gone.png"), dir.File("t.jpg")));
  EXPECT_EQ(ModificationTime(dir.File("t.jpg")).tv_sec, 1000);
}

}  // namespace
}  // namespace quillfen
