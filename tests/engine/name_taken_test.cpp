// A target name that someone else takes while a run is under way: the file there is never
// replaced by surprise.
#include <gtest/gtest.h>

#include <filesystem>

#include "codec/jpeg_codec.h"
#include "engine/batch_run.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;
using TKind = TFileOutcome::TKind;

// Puts a file under `Intruder` when the second file starts.
class IntrudingObserver : public TBatchObserver {
 public:
  std::string Intruder;
  bool Answer = false;
  std::vector<std::string> Questions;

  void ShowMessage(const std::string&) override {}
  bool AskOverwrite(const std::string& path, const std::string&) override {
    Questions.push_back(path);
    return Answer;
  }
  void FileStarted(std::size_t index, const std::string&) override {
    if (index == 1) test::WriteFile(Intruder, "someone else's");
  }
};

struct TakenCase {
  const char* Name;
  bool Counter;
  bool Answer;
  const char* Intruder;    // the name taken during the run
  const char* SecondFile;  // where the second source ends up ("" when skipped)
  bool IntruderKept;
};

class NameTaken : public testing::TestWithParam<TakenCase> {};

TEST_P(NameTaken, IsHandledAsAnExistingFileAtThatMoment) {
  const TakenCase& c = GetParam();
  test::TempDir dir;
  const std::string out = dir.File("out");
  TFileList list;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    SaveJpegFile(TBitmap32(30, 20, Color32(10, 200, 30)), dir.File(name), 90);
    list.AddFiles({dir.File(name)});
  }
  TConvertSettings settings;
  settings.DirSource = false;
  settings.DirFixed = true;
  settings.DestDir = out;
  settings.NameCounter = c.Counter;
  settings.NamePrefix = !c.Counter;
  settings.NumberName = "web_##";
  TConvertOptions options(settings);
  IntrudingObserver observer;
  observer.Intruder = out + "/" + c.Intruder;
  observer.Answer = c.Answer;
  TBatchOptions batch;
  batch.NameFirst = true;  // every name is given before the second file starts
  batch.StopOnError = false;

  const TRunReport report =
      RunConversion(list, options, TRenderRecipe{}, TMessageTable{}, observer, batch);

  ASSERT_EQ(report.Files.size(), 3u);
  const TFileOutcome& second = report.Files[1];
  if (*c.SecondFile) {
    EXPECT_EQ(second.Kind, TKind::Written) << second.Message;
    EXPECT_EQ(second.Target, out + "/" + c.SecondFile);
    TBitmap32 written;
    LoadJpegFile(written, second.Target);
    EXPECT_EQ(written.Width(), 30);
  } else {
    EXPECT_EQ(second.Kind, TKind::Skipped);
  }
  EXPECT_EQ(test::ReadFile(observer.Intruder) == "someone else's", c.IntruderKept);
  // Questions come only for names that are not counter names.
  EXPECT_EQ(observer.Questions.size(), c.Counter ? 0u : 1u);
  EXPECT_EQ(report.Files[2].Kind, TKind::Written);
  // No temporary file is left in the target folder.
  for (const auto& e : fs::directory_iterator(out))
    EXPECT_EQ(e.path().extension(), ".jpg") << e.path();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NameTaken,
    testing::Values(
        TakenCase{"PrefixDeclined", false, false, "comp_b.jpg", "", true},
        TakenCase{"PrefixAccepted", false, true, "comp_b.jpg", "comp_b.jpg", false},
        // Counter names move on to the next free number, past the third file's name too.
        TakenCase{"Counter", true, false, "web_01.jpg", "web_03.jpg", true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace quillfen
