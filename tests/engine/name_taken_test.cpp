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

class AnsweringObserver : public TBatchObserver {
 public:
  bool Answer = false;
  std::vector<std::string> Questions;

  void ShowMessage(const std::string&) override {}
  bool AskOverwrite(const std::string& path, const std::string&) override {
    Questions.push_back(path);
    return Answer;
  }
};

// The batch run's namer, with someone else putting a file under the second file's name
// right after that name was given and before it is written.
class IntrudingNamer : public TConvertNamer {
 public:
  using TConvertNamer::TConvertNamer;
  TNamed Name(const std::string& source) override {
    TNamed named = TConvertNamer::Name(source);
    if (++FCalls == 2) test::WriteFile(named.Target, "someone else's");
    return named;
  }

 private:
  int FCalls = 0;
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
  AnsweringObserver observer;
  observer.Answer = c.Answer;
  const TMessageTable messages;
  IntrudingNamer namer(options, observer, messages, true);
  TBatchOptions batch;
  batch.StopOnError = false;

  std::vector<std::string> sources;
  for (const TListRow& row : list.Rows()) sources.push_back(row.Caption);
  const TRunReport report =
      ConvertFiles(sources, namer, TRenderRecipe{}, messages, observer, batch);
  const std::string intruder = out + "/" + c.Intruder;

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
  EXPECT_EQ(test::ReadFile(intruder) == "someone else's", c.IntruderKept);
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
        // A yes does not replace it either: a file written since the run began is another
        // run's new output.
        TakenCase{"PrefixAccepted", false, true, "comp_b.jpg", "", true},
        // A counter name moves on to the next free number; the third file takes the one after.
        TakenCase{"Counter", true, false, "web_01.jpg", "web_02.jpg", true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace quillfen
