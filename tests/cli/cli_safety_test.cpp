// quillfen-cli under faults and races: two runs at once, signals, a file size limit, settings
// that cannot be written or that point outside the program folder, a FIFO among the files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>

#include "codec/jpeg_codec.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;
using test::ShellQuote;

class CliSafety : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home);
    fs::create_directories(tmp);
    test::WriteFile((home / "Quillfen.ini").string(), kEnglish);
  }
  // The summaries below are read in English whatever the default language.
  static constexpr const char* kEnglish = "[Main]\nLanguage=english\n";
  // The command line for one run, in the test's program folder and temporary folder.
  std::string Cli(const std::string& args) const {
    return "QUILLFEN_HOME=" + ShellQuote(home.string()) + " TMPDIR=" + ShellQuote(tmp.string()) +
           " " + ShellQuote(QUILLFEN_CLI_PATH) + " " + args + " </dev/null";
  }
  test::CommandResult Run(const std::string& args) { return test::RunCommand(Cli(args)); }

  // `count` small JPEG sources (or large noisy ones, which take a moment each).
  std::string Sources(int count, const std::string& stem, int size = 48) {
    std::string list;
    for (int i = 0; i < count; ++i) {
      TBitmap32 picture(size + i, size);
      for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
          picture.SetPixel(x, y,
                           Color32(static_cast<std::uint8_t>(x * 7 + y * 13 + i * 31),
                                   static_cast<std::uint8_t>(x ^ y), 90));
      const std::string path = dir.File(stem + std::to_string(i) + ".jpg");
      SaveJpegFile(picture, path, 95);
      list += " " + ShellQuote(path);
    }
    return list;
  }
  // Names in `folder` that are temporary files of a write.
  static std::vector<std::string> TempFiles(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (e.path().filename().string().rfind(".qf-", 0) == 0) found.push_back(e.path());
    return found;
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  test::TempDir dir;
  fs::path home = dir.Path() / "a" / "b" / "home";
  fs::path tmp = dir.Path() / "tmp";
  fs::path out = dir.Path() / "out";
};

TEST_F(CliSafety, TwoCounterRunsIntoOneFolderLoseNothing) {
  const std::string sources = Sources(40, "p");
  const std::string convert =
      "convert" + sources + " --out-dir " + ShellQuote(out.string()) + " --counter 'w_####'";
  const auto r =
      test::RunCommand("(" + Cli(convert + " -j2") + " >" + dir.File("a.log") + " 2>&1 & " +
                       Cli(convert + " -j1") + " >" + dir.File("b.log") + " 2>&1; wait)");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  std::set<std::string> claimed;
  for (const char* log : {"a.log", "b.log"}) {
    const std::string text = test::ReadFile(dir.File(log));
    EXPECT_TRUE(Has(text, "40 written, 0 skipped, 0 failed")) << text;
    const std::regex written(" -> (\\S+):");
    for (std::sregex_iterator it(text.begin(), text.end(), written), end; it != end; ++it)
      EXPECT_TRUE(claimed.insert((*it)[1]).second) << "claimed twice: " << (*it)[1];
  }
  EXPECT_EQ(claimed.size(), 80u);
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(out)) {
    ++files;
    EXPECT_TRUE(claimed.count(e.path().string())) << e.path();
    TBitmap32 picture;
    EXPECT_NO_THROW(LoadJpegFile(picture, e.path().string())) << e.path();
  }
  EXPECT_EQ(files, 80u);
}

// With --overwrite too, concurrent counter runs claim their numbers without replacing: every
// run's every output stays, also when the folder already holds numbered files.
TEST_F(CliSafety, ConcurrentCounterRunsWithOverwriteKeepEveryOutput) {
  for (const int runs : {2, 3}) {
    fs::remove_all(out);
    fs::create_directories(out);
    TBitmap32 old(16, 16, Color32(1, 2, 3));
    SaveJpegFile(old, (out / "w_0001.jpg").string(), 90);  // from an earlier run
    const std::string sources = Sources(30, "r" + std::to_string(runs) + "_");
    const std::string convert = "convert" + sources + " --out-dir " + ShellQuote(out.string()) +
                                " --counter 'w_####' --overwrite -j2";
    std::string all = "(";
    for (int r = 0; r < runs; ++r)
      all += Cli(convert) + " >" + dir.File("run" + std::to_string(r) + ".log") + " 2>&1 & ";
    const auto result = test::RunCommand(all + "wait)");
    ASSERT_EQ(result.ExitCode, 0) << result.Output;
    std::set<std::string> claimed;
    for (int r = 0; r < runs; ++r) {
      const std::string text = test::ReadFile(dir.File("run" + std::to_string(r) + ".log"));
      EXPECT_TRUE(Has(text, "30 written, 0 skipped, 0 failed")) << text;
      const std::regex written(" -> (\\S+):");
      for (std::sregex_iterator it(text.begin(), text.end(), written), end; it != end; ++it)
        EXPECT_TRUE(claimed.insert((*it)[1]).second) << "claimed twice: " << (*it)[1];
    }
    EXPECT_EQ(claimed.size(), 30u * static_cast<std::size_t>(runs));
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(out)) {
      ++files;
      TBitmap32 picture;
      EXPECT_NO_THROW(LoadJpegFile(picture, e.path().string())) << e.path();
    }
    EXPECT_EQ(files, 30u * static_cast<std::size_t>(runs) + 1) << runs << " runs";
    TBitmap32 first;
    LoadJpegFile(first, (out / "w_0001.jpg").string());
    EXPECT_EQ(first.Width(), 16);  // the earlier run's file is no one's new number
  }
}

// --overwrite replaces what lay there before the run, but never a source of the same run nor
// a file the run itself has just written.
TEST_F(CliSafety, OverwriteNeverReplacesASourceOrAnOutputOfTheSameRun) {
  const fs::path c = dir.Path() / "c.jpg";
  TBitmap32 photo(40, 30, Color32(200, 10, 10));
  SaveJpegFile(photo, c.string(), 90);
  test::WriteFile(dir.File("c.png"), test::ReadFile(QUILLFEN_TESTDATA "/png/basn2c08.png"));
  const std::string before = test::ReadFile(c.string());
  auto r = Run("convert " + ShellQuote(c.string()) + " " + ShellQuote(dir.File("c.png")) +
               " --prefix '' --overwrite");
  EXPECT_EQ(test::ReadFile(c.string()), before) << r.Output;
  EXPECT_TRUE(Has(r.Output, "is a source of this run; not replaced")) << r.Output;
  // Two sources named to one output: the second does not replace the first's new file, but
  // an output that existed before the run is replaced.
  fs::create_directories(out);
  test::WriteFile((out / "comp_c.jpg").string(), "an earlier output");
  fs::create_directories(dir.Path() / "other");
  const fs::path twin = dir.Path() / "other" / "c.png";
  fs::copy_file(dir.File("c.png"), twin);
  r = Run("convert " + ShellQuote(c.string()) + " " + ShellQuote(twin.string()) + " --out-dir " +
          ShellQuote(out.string()) + " --overwrite");
  EXPECT_TRUE(Has(r.Output, "1 written, 1 skipped, 0 failed")) << r.Output;
  EXPECT_TRUE(Has(r.Output, "was written after this run began; not replaced")) << r.Output;
  TBitmap32 written;
  LoadJpegFile(written, (out / "comp_c.jpg").string());
  EXPECT_EQ(written.Width(), 40);  // c.jpg's output, first in the list
}

TEST_F(CliSafety, SettingsNamesOutsideTheProgramFolderAreNeverJoined) {
  const std::string decoy = "[Destination]\nStartCounting=5\n";
  const fs::path up1 = home.parent_path() / "x.ini";                // ../x.ini
  const fs::path up2 = home.parent_path().parent_path() / "x.ini";  // ../../x.ini
  const fs::path absolute = dir.Path() / "abs.ini";
  struct Case {
    std::string Fixed;   // the fixed file's lines of section Main
    std::string Switch;  // an /Ini switch
    fs::path Decoy;
  };
  const std::vector<Case> cases = {
      {"Setting=../x.ini\n", "", up1},
      {"", "/Ini=../../x.ini", up2},
      {"", "/Ini=" + absolute.string(), absolute},
  };
  const std::string source = Sources(1, "s");
  for (const Case& c : cases) {
    fs::remove_all(home);
    fs::remove_all(out);  // a counter name never replaces: each case starts at n_00
    fs::create_directories(home);
    test::WriteFile((home / "Quillfen.ini").string(), kEnglish + c.Fixed);
    test::WriteFile(c.Decoy.string(), decoy);
    const auto r =
        Run("convert" + source + " --out-dir " + ShellQuote(out.string()) +
            " --counter 'n_##' --overwrite" + (c.Switch.empty() ? "" : " " + ShellQuote(c.Switch)));
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Has(r.Output, "is not a file name in the program folder")) << c.Decoy << r.Output;
    EXPECT_EQ(test::ReadFile(c.Decoy.string()), decoy) << c.Decoy;
    // The counter went into the fixed file instead.
    EXPECT_TRUE(Has(test::ReadFile((home / "Quillfen.ini").string()), "StartCounting=1"))
        << c.Decoy;
  }
}

TEST_F(CliSafety, SettingsThatCannotBeWrittenAreAWarningAfterTheOutputs) {
  fs::remove(home / "Quillfen.ini");
  fs::create_directories(home / "Quillfen.ini");  // a folder where the file should be
  const auto r = Run("convert" + Sources(2, "s") + " --out-dir " + ShellQuote(out.string()) +
                     " --counter 'c_##'");
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  // No settings file, so the summary is in the default language: only its counts are read.
  EXPECT_TRUE(std::regex_search(r.Output, std::regex("\\b2 \\S+, 0 \\S+, 0 \\S+;"))) << r.Output;
  EXPECT_TRUE(
      Has(r.Output, "warning: the counter 2 was not stored, the next run starts again at 0"))
      << r.Output;
  EXPECT_TRUE(fs::exists(out / "c_00.jpg") && fs::exists(out / "c_01.jpg"));
  // render stores only the settings file choice at the end; losing it is no failure either.
  const auto render = Run("render" + Sources(1, "r") + " -o " + ShellQuote(dir.File("r.jpg")));
  EXPECT_EQ(render.ExitCode, 0) << render.Output;
  EXPECT_TRUE(Has(render.Output, "warning: Cannot write the settings file")) << render.Output;
  EXPECT_TRUE(fs::exists(dir.File("r.jpg")));
  EXPECT_TRUE(TempFiles(home).empty());
}

TEST_F(CliSafety, ASignalFinishesTheFileInHandAndCleansUp) {
  const std::string sources = Sources(30, "big", 900);
  for (const auto& [signal, status] :
       {std::pair{"INT", 130}, std::pair{"TERM", 143}, std::pair{"HUP", 129}}) {
    fs::remove_all(out);
    test::WriteFile((home / "Quillfen.ini").string(), kEnglish);
    const std::string log = dir.File("run.log");
    // The signal comes once the first file is written (waiting up to two minutes: a loaded
    // machine running a sanitizer build can take long to write the first file).
    const auto r = test::RunCommand(
        Cli("convert" + sources + " --out-dir " + ShellQuote(out.string()) +
            " --counter 'g_###' -j1") +
        " >" + log + " 2>&1 & p=$!; for i in $(seq 2400); do grep -q ' -> ' " + log +
        " && break; sleep 0.05; done; kill -" + signal + " $p; wait $p; echo status=$?");
    const std::string text = test::ReadFile(log);
    EXPECT_TRUE(Has(r.Output, "status=" + std::to_string(status))) << r.Output << text;
    EXPECT_TRUE(Has(text, " written, 0 skipped, 0 failed")) << text;  // the summary
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(out)) {
      ++files;
      TBitmap32 picture;
      EXPECT_NO_THROW(LoadJpegFile(picture, e.path().string())) << e.path();
    }
    EXPECT_GE(files, 1u);
    EXPECT_LT(files, 30u) << "the run was not stopped";
    // The counter goes on after the files written.
    EXPECT_TRUE(Has(test::ReadFile((home / "Quillfen.ini").string()),
                    "StartCounting=" + std::to_string(files)))
        << signal;
    EXPECT_TRUE(fs::is_empty(tmp)) << "a private temporary folder is left";
    EXPECT_TRUE(TempFiles(out).empty());
  }
}

// Ctrl+C while the terminal's overwrite question waits for its answer ends the run as Ctrl+C
// does elsewhere: the question is not answered, the summary comes, the status is 130.
TEST_F(CliSafety, CtrlCAtTheOverwriteQuestionEndsTheRun) {
  const std::string sources = Sources(3, "q");
  fs::create_directories(out);
  test::WriteFile((out / "comp_q0.jpg").string(), "an earlier output");
  const std::string log = dir.File("tty.log");
  // script gives the run a terminal; the program is its child (exec), found by its parent.
  const std::string run = "QUILLFEN_HOME=" + ShellQuote(home.string()) +
                          " TMPDIR=" + ShellQuote(tmp.string()) + " exec " +
                          ShellQuote(QUILLFEN_CLI_PATH) + " convert" + sources + " --out-dir " +
                          ShellQuote(out.string()) + " -j1";
  // script's input is a FIFO held open until the end, so that no end of input answers the
  // question before the signal comes.
  const std::string fifo = dir.File("keys");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto r = test::RunCommand(
      "script -qfec " + ShellQuote(run) + " /dev/null >" + log + " 2>&1 <" + ShellQuote(fifo) +
      " & s=$!; exec 3>" + ShellQuote(fifo) + "; for i in $(seq 2400); do grep -q 'y/N' " + log +
      " && break; sleep 0.05; done; kill -INT $(pgrep -P $s); wait $s; echo status=$?; "
      "exec 3>&-");
  const std::string text = test::ReadFile(log);
  EXPECT_TRUE(Has(text, "y/N")) << text;
  EXPECT_TRUE(Has(r.Output, "status=130")) << r.Output << text;
  EXPECT_TRUE(Has(text, "0 written, 1 skipped, 0 failed")) << text;
  EXPECT_EQ(test::ReadFile((out / "comp_q0.jpg").string()), "an earlier output");
  EXPECT_FALSE(fs::exists(out / "comp_q1.jpg"));
}

// --report refuses an existing file unless --overwrite; a TMPDIR that is gone falls back.
TEST_F(CliSafety, AnExistingReportIsKeptAndAMissingTmpdirFallsBack) {
  const std::string report = dir.File("mine.csv");
  test::WriteFile(report, "kept");
  const std::string convert = "convert" + Sources(1, "p") + " --out-dir " +
                              ShellQuote(out.string()) + " --report " + ShellQuote(report);
  auto r = Run(convert);
  EXPECT_NE(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(Has(r.Output, "mine.csv exists (use --overwrite to replace it)")) << r.Output;
  EXPECT_EQ(test::ReadFile(report), "kept");
  EXPECT_FALSE(fs::exists(out / "comp_p0.jpg")) << "the run went ahead";
  fs::remove_all(tmp);  // TMPDIR names a folder that is gone
  r = Run(convert + " --overwrite");
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(Has(test::ReadFile(report), "comp_p0.jpg")) << test::ReadFile(report);
  EXPECT_TRUE(fs::exists(out / "comp_p0.jpg"));
}

// A settings file that is a link is written where the link leads; a run that changes no
// setting leaves the file alone; a folder that cannot be made is reported with its cause.
TEST_F(CliSafety, SettingsThroughALinkAndUnchangedSettingsAndTheCauseOfAMissingFolder) {
  const fs::path real = dir.Path() / "dotfiles" / "quillfen.ini";
  fs::create_directories(real.parent_path());
  test::WriteFile(real.string(), kEnglish);
  fs::remove(home / "Quillfen.ini");
  fs::create_symlink(real, home / "Quillfen.ini");
  auto r = Run("convert" + Sources(2, "l") + " --out-dir " + ShellQuote(out.string()) +
               " --counter 'd_#'");
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(fs::is_symlink(home / "Quillfen.ini"));
  EXPECT_TRUE(Has(test::ReadFile(real.string()), "StartCounting=2")) << test::ReadFile(real);
  struct stat before {};
  ASSERT_EQ(stat(real.c_str(), &before), 0);
  r = Run("render" + Sources(1, "u") + " -o " + ShellQuote(dir.File("u.jpg")));
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  struct stat after {};
  ASSERT_EQ(stat(real.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the settings file was rewritten unchanged";
  // The counter grows a digit past its pattern's: d_0, d_1, then ... d_9, d_10.
  test::WriteFile(real.string(), kEnglish + std::string("[Destination]\nStartCounting=9\n"));
  r = Run("convert" + Sources(2, "m") + " --out-dir " + ShellQuote(out.string()) +
          " --counter 'd_#'");
  EXPECT_TRUE(fs::exists(out / "d_9.jpg") && fs::exists(out / "d_10.jpg")) << r.Output;
  // A file where a folder of the output path should be.
  test::WriteFile(dir.File("blocker"), "");
  r = Run("convert" + Sources(1, "n") + " --out-dir " + ShellQuote(dir.File("blocker") + "/sub"));
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  EXPECT_TRUE(Has(r.Output, "Cannot create the folder")) << r.Output;
  EXPECT_TRUE(Has(r.Output, "Not a directory")) << r.Output;
}

TEST_F(CliSafety, AFileSizeLimitFailsTheLargeFileOnlyAndLeavesNoPartialFile) {
  const std::string small = Sources(1, "small", 16), large = Sources(1, "large", 600);
  const auto r = test::RunCommand(
      "ulimit -f 20; " + Cli("convert" + large + small + " --out-dir " + ShellQuote(out.string())));
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  EXPECT_TRUE(Has(r.Output, "File too large")) << r.Output;
  EXPECT_TRUE(Has(r.Output, "1 written, 0 skipped, 1 failed")) << r.Output;
  EXPECT_TRUE(fs::exists(out / "comp_small0.jpg"));
  EXPECT_FALSE(fs::exists(out / "comp_large0.jpg"));
  EXPECT_TRUE(TempFiles(out).empty());
  EXPECT_TRUE(fs::is_empty(tmp));
}

TEST_F(CliSafety, AFifoInABatchIsAnErrorAndTheBatchGoesOn) {
  const std::string fifo = dir.File("pipe.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto r = test::RunCommand("timeout 60 env " +
                                  Cli("convert" + Sources(1, "a") + " " + ShellQuote(fifo) +
                                      Sources(1, "b") + " --out-dir " + ShellQuote(out.string())));
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  EXPECT_TRUE(Has(r.Output, "is not a regular file")) << r.Output;
  EXPECT_TRUE(Has(r.Output, "2 written, 0 skipped, 1 failed")) << r.Output;
}

TEST_F(CliSafety, ThePixelLimitComesFromTheSettingsFile) {
  const std::string source = Sources(1, "mp", 1100);  // 1100 x 1100: 1.21 megapixels
  test::WriteFile((home / "Quillfen.ini").string(), kEnglish + std::string("MaxMegapixels=1\n"));
  auto r = Run("render" + source + " -o " + ShellQuote(dir.File("one.jpg")));
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  EXPECT_TRUE(Has(r.Output, "more than the limit of 1000000 pixels")) << r.Output;
  test::WriteFile((home / "Quillfen.ini").string(), kEnglish + std::string("MaxMegapixels=2\n"));
  r = Run("render" + source + " -o " + ShellQuote(dir.File("two.jpg")));
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
}

TEST_F(CliSafety, WhatKilledRunsLeftIsRemovedAtTheNextStart) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  fs::create_directories(tmp / ("quillfen-" + dead + "-AbCdEf"));
  fs::create_directories(out);
  const fs::path leftovers[] = {tmp / ("quillfen-" + dead + "-AbCdEf") / "##TMPCompress##.JPG",
                                home / (".qf-" + dead + "-AbCdEf.part"),
                                out / (".qf-" + dead + "-AbCdEf.part")};
  for (const fs::path& p : leftovers) test::WriteFile(p.string(), "half");
  const auto r = Run("convert" + Sources(1, "s") + " --out-dir " + ShellQuote(out.string()));
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(fs::is_empty(tmp));
  EXPECT_TRUE(TempFiles(home).empty());
  EXPECT_TRUE(TempFiles(out).empty());
}

}  // namespace
}  // namespace quillfen
