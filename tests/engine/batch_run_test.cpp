/*
 * Tests RunConversion over a TFileList. ScriptedObserver records overwrite questions, answers them
 * from a flag, and asks to abort once enough files have finished. The fixture writes small JPEG
 * sources of distinct widths and adds them to its list, so each output can be traced to its
 * source. The cases cover an empty list, a declined overwrite, creating folders, aborting, a
 * missing source and a folder that cannot be created (with StopOnError on and off), two sources
 * with one output name, counter naming, keeping file dates, and identical output from parallel
 * jobs.
 */
#include "engine/batch_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "base/error.h"
#include "codec/jpeg_codec.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;
using TKind = TFileOutcome::TKind;

// Answers overwrite questions from a script and asks for an abort after a given file.
class ScriptedObserver : public TBatchObserver {
 public:
  // The same answer is given to every overwrite question.
  bool Answer = false;
  // SIZE_MAX never triggers an abort.
  std::size_t AbortAfter = SIZE_MAX;
  std::vector<std::string> Questions;
  std::vector<std::string> Messages;
  std::size_t Finished = 0;

  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  bool AskOverwrite(const std::string& path, const std::string&) override {
    Questions.push_back(path);
    return Answer;
  }
  void FileFinished(std::size_t, const TFileOutcome&) override { ++Finished; }
  // With AbortAfter = 2, this turns true once the second file has finished.
  bool AbortRequested() override { return Finished >= AbortAfter; }
};

class BatchRun : public testing::Test {
 protected:
  // Small JPEG sources named a.jpg, b.jpg, ... in the temporary folder.
  std::vector<std::string> MakeSources(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      // Width 40 + i identifies each source: a is 40, b is 41, c is 42.
      TBitmap32 picture(40 + i, 30, Color32(static_cast<std::uint8_t>(50 * i), 120, 200));
      names.push_back(dir.File(std::string(1, static_cast<char>('a' + i)) + ".jpg"));
      SaveJpegFile(picture, names.back(), 90);
    }
    // The sources also go into the fixture's list, which the tests convert.
    list.AddFiles(names);
    return names;
  }
  TConvertSettings IntoFolder(const std::string& folder) {
    TConvertSettings s;
    // Sends output into `folder` instead of the source folder.
    s.DirSource = false;
    s.DirFixed = true;
    s.DestDir = folder;
    return s;
  }

  test::TempDir dir;
  TFileList list;
  TRenderRecipe recipe;
  TMessageTable messages;
  ScriptedObserver observer;
};

TEST_F(BatchRun, EmptyListTouchesNothingAndFinishesWithZero) {
  TConvertOptions options{TConvertSettings{}};
  const TRunReport report = RunConversion(list, options, recipe, messages, observer);
  EXPECT_EQ(report.Written, 0);
  // An empty run still reports, in the same "Finished\nN File(s) converted" form.
  EXPECT_EQ(report.FinalMessage, "Finished\n0 File(s) converted");
}

TEST_F(BatchRun, DeclinedOverwriteSkipsOneFileAndCountsTheOthers) {
  const auto sources = MakeSources(3);
  const std::string out = dir.File("out/web");
  TConvertOptions options(IntoFolder(out));
  fs::create_directories(out);
  // comp_b.jpg already exists. Answer is false, so b is asked about, declined and skipped.
  test::WriteFile(out + "/comp_b.jpg", "keep me");
  const TRunReport report = RunConversion(list, options, recipe, messages, observer);
  EXPECT_EQ(report.Written, 2);
  EXPECT_EQ(report.Skipped, 1);
  EXPECT_EQ(report.FinalMessage, "Finished\n2 File(s) converted");
  EXPECT_EQ(observer.Questions, (std::vector<std::string>{out + "/comp_b.jpg"}));
  EXPECT_EQ(test::ReadFile(out + "/comp_b.jpg"), "keep me");
  TBitmap32 written;
  LoadJpegFile(written, out + "/comp_c.jpg");
  // c's output keeps its 42-pixel width under the default recipe, and its list row is updated with
  // the new size and KB.
  EXPECT_EQ(written.Width(), 42);
  EXPECT_EQ(list.Rows()[2].SizeText, "42 x 30");
  EXPECT_FALSE(list.Rows()[2].KBText.empty());
}

TEST_F(BatchRun, MissingFolderLevelsAreCreated) {
  MakeSources(1);
  // Two folder levels are missing.
  const std::string out = dir.File("new/deeper");
  TConvertOptions options(IntoFolder(out));
  EXPECT_EQ(RunConversion(list, options, recipe, messages, observer).Written, 1);
  EXPECT_TRUE(fs::exists(out + "/comp_a.jpg"));
}

TEST_F(BatchRun, AbortFinishesTheFileInHandAndLeavesTheRest) {
  MakeSources(5);
  // The abort comes after a and b have finished, so c is never written.
  observer.AbortAfter = 2;
  TConvertOptions options(IntoFolder(dir.File("out")));
  const TRunReport report = RunConversion(list, options, recipe, messages, observer);
  EXPECT_TRUE(report.Aborted);
  EXPECT_EQ(report.FinalMessage, "Aborted\n2 File(s) converted");
  EXPECT_TRUE(fs::exists(dir.File("out/comp_b.jpg")));
  EXPECT_FALSE(fs::exists(dir.File("out/comp_c.jpg")));
}

TEST_F(BatchRun, DeletedSourceStopsTheDesktopRunButNotTheCommandLine) {
  const auto sources = MakeSources(3);
  fs::remove(sources[1]);
  TConvertOptions stopping(IntoFolder(dir.File("stop")));
  // Default batch options stop on the first error: a is written, and the run throws before c.
  EXPECT_THROW(RunConversion(list, stopping, recipe, messages, observer), Error);
  EXPECT_TRUE(fs::exists(dir.File("stop/comp_a.jpg")));
  EXPECT_FALSE(fs::exists(dir.File("stop/comp_c.jpg")));

  TConvertOptions going(IntoFolder(dir.File("go")));
  TBatchOptions batch;
  batch.StopOnError = false;
  // With StopOnError off, the missing b is recorded as Failed and c is still converted.
  const TRunReport report = RunConversion(list, going, recipe, messages, observer, batch);
  EXPECT_EQ(report.Written, 2);
  ASSERT_EQ(report.Failed, 1);
  EXPECT_EQ(report.Files[1].Kind, TKind::Failed);
  EXPECT_NE(report.Files[1].Message.find("does not exist"), std::string::npos);
}

TEST_F(BatchRun, TargetFolderThatCannotBeCreatedStopsTheDesktopRunWithItsError) {
  MakeSources(2);
  // A regular file stands where the parent folder is needed, so the target folder cannot be
  // created.
  test::WriteFile(dir.File("blocker"), "a file where the folder should be");
  TConvertOptions stopping(IntoFolder(dir.File("blocker/out")));
  try {
    RunConversion(list, stopping, recipe, messages, observer);
    ADD_FAILURE() << "the run reported success";
  } catch (const Error& e) {
    // The error names the folder that could not be created.
    EXPECT_NE(std::string(e.what()).find("blocker/out"), std::string::npos) << e.what();
  }
  TConvertOptions going(IntoFolder(dir.File("blocker/out")));
  TBatchOptions batch;
  batch.StopOnError = false;
  const TRunReport report = RunConversion(list, going, recipe, messages, observer, batch);
  EXPECT_EQ(report.Failed, 2);
  // The blocking file is left as it was.
  EXPECT_EQ(test::ReadFile(dir.File("blocker")), "a file where the folder should be");
}

// A run never replaces its own output, also when the question is answered yes: the later
// file of the same name is skipped, with the reason.
TEST_F(BatchRun, SameNameTwiceInOneRunKeepsTheFirstFile) {
  MakeSources(1);
  // a.jpeg (17 wide) and a.jpg (40 wide) both map to comp_a.jpg.
  TBitmap32 other(17, 9, 0xFF00FF00);
  SaveJpegFile(other, dir.File("a.jpeg"), 90);
  list.AddFiles({dir.File("a.jpeg")});
  TConvertOptions options(IntoFolder(dir.File("out")));
  observer.Answer = true;
  TBatchOptions batch;
  batch.Jobs = 2;
  const TRunReport report = RunConversion(list, options, recipe, messages, observer, batch);
  // The first file is written before the second is named, so the second meets it.
  EXPECT_EQ(observer.Questions, (std::vector<std::string>{dir.File("out/comp_a.jpg")}));
  EXPECT_EQ(report.Written, 1);
  ASSERT_EQ(report.Skipped, 1);
  EXPECT_NE(report.Files[1].Message.find("was written after this run began; not replaced"),
            std::string::npos)
      << report.Files[1].Message;
  TBitmap32 written;
  LoadJpegFile(written, dir.File("out/comp_a.jpg"));
  // Width 40 shows that a.jpg's output survived.
  EXPECT_EQ(written.Width(), 40);
}

// The counter numbers files after their render, in list order: a run that ends early and a
// file that fails leave no gap in the names, and rendering two at once changes nothing.
TEST_F(BatchRun, CounterNumbersOnlyTheFilesDoneAndStoresTheNextNumber) {
  struct TCase {
    const char* Name;
    int Files;
    std::size_t AbortAfter;
    int Broken;  // index of a file that cannot be decoded, or -1
    // Expected file names in the output folder, sorted.
    std::vector<std::string> Written;
    // Expected StartCounting after the run, which is the next number to use.
    int Stored;
  };
  // "interrupted": 9 files, abort after 3, so n_0 to n_2 are written and 3 is stored. "failing":
  // file 1 is broken, so n_0 and n_1 are written and 2 is stored.
  const TCase cases[] = {
      {"interrupted", 9, 3, -1, {"n_0.jpg", "n_1.jpg", "n_2.jpg"}, 3},
      {"failing", 3, SIZE_MAX, 1, {"n_0.jpg", "n_1.jpg"}, 2},
  };
  for (const TCase& c : cases) {
    for (const int jobs : {1, 2}) {
      // The tag keeps sources and output folders apart for each case and job count.
      const std::string tag = std::string(c.Name) + std::to_string(jobs);
      TFileList files;
      for (int i = 0; i < c.Files; ++i) {
        const std::string name = dir.File(tag + "_" + std::to_string(i) + ".jpg");
        if (i == c.Broken)
          test::WriteFile(name, "not a picture");
        else
          SaveJpegFile(TBitmap32(20 + i, 10, 0xFF336699), name, 90);
        files.AddFiles({name});
      }
      TConvertSettings s = IntoFolder(dir.File(tag));
      s.NamePrefix = false;
      s.NameCounter = true;
      s.NumberName = "n_#";
      TConvertOptions options(s);
      ScriptedObserver quiet;
      quiet.AbortAfter = c.AbortAfter;
      TBatchOptions batch;
      batch.Jobs = jobs;
      batch.StopOnError = false;
      const TRunReport report = RunConversion(files, options, recipe, messages, quiet, batch);
      std::vector<std::string> written;
      for (const auto& e : fs::directory_iterator(dir.File(tag)))
        written.push_back(e.path().filename().string());
      std::sort(written.begin(), written.end());
      EXPECT_EQ(written, c.Written) << tag;
      EXPECT_EQ(options.Settings().StartCounting, c.Stored) << tag;
      EXPECT_EQ(report.Written, static_cast<int>(c.Written.size())) << tag;
      // The file after the broken one takes the broken one's number.
      if (c.Broken >= 0) {
        TBitmap32 last;
        LoadJpegFile(last, dir.File(tag + "/n_1.jpg"));
        // In "failing", n_1 comes from source 2, which is 20 + 3 - 1 = 22 wide.
        EXPECT_EQ(last.Width(), 20 + c.Files - 1) << tag;
      }
    }
  }
}

TEST_F(BatchRun, KeepFileDateGivesEveryOutputItsSourcesTime) {
  const auto sources = MakeSources(2);
  // 400 days old, so it cannot equal the time of a new write.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const auto& source : sources) fs::last_write_time(source, old);
  for (const bool keep : {true, false}) {
    TConvertSettings s = IntoFolder(dir.File(keep ? "kept" : "fresh"));
    s.KeepFileDate = keep;
    TConvertOptions options(s);
    ASSERT_EQ(RunConversion(list, options, recipe, messages, observer).Written, 2);
    for (const char* name : {"comp_a.jpg", "comp_b.jpg"}) {
      const auto written =
          fs::last_write_time(dir.File(std::string(keep ? "kept/" : "fresh/") + name));
      // Only the kept run matches the old time exactly.
      EXPECT_EQ(written == old, keep) << name;
    }
  }
}

TEST_F(BatchRun, ParallelRunWritesTheSameBytesToTheSameNames) {
  std::vector<std::string> photos;
  for (const auto& e : fs::directory_iterator(test::TestData("photos")))
    photos.push_back(e.path().string());
  // Sorted, so list order, and with it each file's counter number, is the same in both runs.
  std::sort(photos.begin(), photos.end());
  list.AddFiles(photos);
  recipe.Render.Resize = true;
  recipe.Render.ResizeWidth = recipe.Render.ResizeHeight = 1600;
  recipe.Render.Reduce = true;
  recipe.Render.ReduceToKB = 300;
  auto run = [&](int jobs, const std::string& folder) {
    TConvertSettings s = IntoFolder(dir.File(folder));
    s.NamePrefix = false;
    s.NameCounter = true;
    s.NumberName = "img_###";
    TConvertOptions options(s);
    TBatchOptions batch;
    batch.Jobs = jobs;
    batch.StopOnError = false;
    const TRunReport report = RunConversion(list, options, recipe, messages, observer, batch);
    EXPECT_EQ(report.Written, static_cast<int>(photos.size()));
    // Both runs must store the same next counter value.
    return options.Settings().StartCounting;
  };
  EXPECT_EQ(run(1, "one"), run(2, "two"));
  for (std::size_t i = 0; i < photos.size(); ++i) {
    char name[32];
    // "img_###" pads to three digits, so file i is img_000.jpg, img_001.jpg, and so on.
    std::snprintf(name, sizeof name, "img_%03zu.jpg", i);
    const std::string one = test::ReadFile(dir.File(std::string("one/") + name));
    ASSERT_FALSE(one.empty()) << name;
    EXPECT_EQ(one, test::ReadFile(dir.File(std::string("two/") + name))) << name;
    // Each output stays within the 300 KB ReduceToKB limit.
    EXPECT_LE(one.size(), 300u * 1024);
  }
}

}  // namespace
}  // namespace quillfen
