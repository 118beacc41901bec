// quillfen-cli run as a user runs it: a real process, real files, its output and exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "codec/jpeg_codec.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;
using test::RunCommand;
using test::ShellQuote;

// Fixture for tests that start the real program; each test gets its own temporary folder whose
// home subfolder becomes QUILLFEN_HOME, so the settings file a test writes or leaves out is seen
// only by that test's runs.
class Cli : public testing::Test {
 protected:
  // Runs in a German locale unless another is given: the language of a settings file that
  // stores none.
  test::CommandResult Run(const std::string& args, const std::string& locale = "de_DE.UTF-8") {
    // LC_ALL and LC_MESSAGES are removed because either would override LANG, so LANG alone picks
    // the locale. Input comes from /dev/null, so any question the program asks gets no answer; the
    // convert test below counts on this when an existing output is skipped.
    return RunCommand("env -u LC_ALL -u LC_MESSAGES LANG=" + ShellQuote(locale) +
                      " QUILLFEN_HOME=" + ShellQuote(home.string()) + " " +
                      ShellQuote(QUILLFEN_CLI_PATH) + " " + args + " </dev/null");
  }
  // Writes a w x h JPEG at quality 95 and returns its path. Red follows x and green follows y,
  // each cut to 8 bits, so the picture is not flat: scaled, framed or captioned outputs differ
  // from it in their pixels.
  std::string Photo(int w, int h, const std::string& name) {
    const std::string path = dir.File(name);
    TBitmap32 picture(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        picture.SetPixel(x, y,
                         Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90));
    SaveJpegFile(picture, path, 95);
    return path;
  }
  // Only the folder is made. Tests that need a settings file write it themselves; without one, the
  // language comes from the locale.
  void SetUp() override { fs::create_directories(home); }

  test::TempDir dir;
  fs::path home = dir.Path() / "home";
};

// The stored box is 100 x 100, and 200 x 150 fits it as 100 x 75. The --quality flag wins over any
// stored quality, so the result line shows 77 %. With a height of 0 the width alone decides: 150 *
// 60 / 200 = 45.
TEST_F(Cli, RenderUsesFlagsOverStoredSettingsAndReportsSizeAndQuality) {
  test::WriteFile((home / "Quillfen.ini").string(),
                  "[Main]\nResize=1\nResizeWidth=100\nResizeHeight=100\n");
  const std::string src = Photo(200, 150, "a.jpg");
  auto r =
      Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("out.jpg")) + " --quality 77");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("100 x 75"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find(" KB, 77%"), std::string::npos) << r.Output;
  r = Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("out2.jpg")) +
          " --resize 60x0");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("60 x 45"), std::string::npos) << r.Output;
}

// The caption is found by comparison: a second render with the same outside frame but no Text
// section must give other pixels than the captioned one.
TEST_F(Cli, RenderAppliesTheStoredFrameAndCaption) {
  test::WriteFile((home / "Quillfen.ini").string(),
                  "[Main]\nFrame=1\nText=1\n[FrameMain]\nInside=0\n[TextMain]\nText=Hello\n");
  const std::string src = Photo(200, 150, "framed.jpg");
  const auto r = Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("framed_out.jpg")));
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  // The frame lies outside: 3 % of the longer side on every edge grows the canvas.
  EXPECT_NE(r.Output.find("212 x 162"), std::string::npos) << r.Output;
  TBitmap32 plain, captioned;
  // Text is switched off and nothing else changes, so the caption is the only difference between
  // the two outputs.
  test::WriteFile((home / "Quillfen.ini").string(), "[Main]\nFrame=1\n[FrameMain]\nInside=0\n");
  ASSERT_EQ(
      Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("plain_out.jpg"))).ExitCode,
      0);
  LoadJpegFile(plain, dir.File("plain_out.jpg"));
  LoadJpegFile(captioned, dir.File("framed_out.jpg"));
  EXPECT_FALSE(plain.SamePixels(captioned)) << "the caption is missing";
}

// One render with three bad inputs and one good input: each bad input gets its own message, the
// good one is still written, and the run's status is 1.
TEST_F(Cli, BadInputsGiveAClearErrorAndNoOutput) {
  const std::string src = Photo(50, 40, "good.jpg");
  test::WriteFile(dir.File("text.jpg"), "not a picture");
  test::WriteFile(dir.File("empty.jpg"), "");
  const std::string out = dir.File("out");
  auto r = Run("render " + ShellQuote(dir.File("text.jpg")) + " " +
               ShellQuote(dir.File("empty.jpg")) + " " + ShellQuote(dir.File("missing.jpg")) + " " +
               ShellQuote(src) + " --out-dir " + ShellQuote(out));
  EXPECT_EQ(r.ExitCode, 1);
  // In the run's language, the file named once, the decoder's words after it.
  EXPECT_NE(r.Output.find("quillfen-cli: " + dir.File("text.jpg") +
                          " kann nicht gelesen werden: Die Datei ist besch\xC3\xA4"
                          "digt (not a JPEG file: starts with 0x6e 0x6f)\n"),
            std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find("quillfen-cli: " + dir.File("missing.jpg") +
                          " kann nicht gelesen werden: Die Datei existiert nicht\n"),
            std::string::npos)
      << r.Output;
  // In --out-dir a render output keeps the source's name, with no prefix.
  EXPECT_TRUE(fs::exists(out + "/good.jpg"));
  EXPECT_FALSE(fs::exists(out + "/text.jpg"));
  EXPECT_FALSE(fs::exists(out + "/empty.jpg"));
  // An existing output is kept without --overwrite; a source is never its own output.
  r = Run("render " + ShellQuote(src) + " --out-dir " + ShellQuote(out));
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Output.find("--overwrite"), std::string::npos);
  // Naming the source as its own -o output is refused even with --overwrite; the German words show
  // the message is translated too.
  r = Run("render " + ShellQuote(src) + " -o " + ShellQuote(src) + " --overwrite");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Output.find("eigene Quelldatei"), std::string::npos) << r.Output;  // German
  // A file cannot hold a folder, so the output folder cannot be made and the run fails.
  r = Run("render " + ShellQuote(src) + " --out-dir " + ShellQuote(src + "/sub"));
  EXPECT_EQ(r.ExitCode, 1);
}

// The fixed file names itself in Setting, and /Ini=web.ini switches to web.ini for this run: its
// width of 30 scales 90 x 60 to 30 x 20. The switch is stored back, so the fixed file's Setting
// now names web.ini.
TEST_F(Cli, IniSwitchChoosesTheSettingsFile) {
  test::WriteFile((home / "Quillfen.ini").string(), "[Main]\nSetting=Quillfen.ini\n");
  test::WriteFile((home / "web.ini").string(), "[Main]\nResize=1\nResizeWidth=30\n");
  const std::string src = Photo(90, 60, "b.jpg");
  const auto r = Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("b_out.jpg")) +
                     " /Ini=web.ini");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("30 x 20"), std::string::npos) << r.Output;
  EXPECT_NE(test::ReadFile((home / "Quillfen.ini").string()).find("Setting=web.ini"),
            std::string::npos);
}

// NumberName web_### and StartCounting=7 name the two pictures web_007 and web_008, and
// StartCounting is stored as 9. notes.txt is not a picture: it is mentioned but counted neither as
// written nor as failed, so the status stays 0.
TEST_F(Cli, ConvertNamesByCounterStoresItBackAndSummarises) {
  test::WriteFile((home / "Quillfen.ini").string(),
                  "[Destination]\nNameCounter=1\nNumberName=web_###\nStartCounting=7\n");
  const std::string a = Photo(40, 30, "a.jpg"), b = Photo(30, 40, "b.jpg");
  test::WriteFile(dir.File("notes.txt"), "x");
  const std::string out = dir.File("web");
  // With two jobs the files finish in any order, but the numbers still run from 7 on.
  auto r = Run("convert " + ShellQuote(a) + " " + ShellQuote(b) + " " +
               ShellQuote(dir.File("notes.txt")) + " --out-dir " + ShellQuote(out) + " --jobs 2");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(fs::exists(out + "/web_007.jpg"));
  EXPECT_TRUE(fs::exists(out + "/web_008.jpg"));
  // The messages follow the locale when no language is stored.
  EXPECT_NE(r.Output.find("Fertig 2 Datei(en) konvertiert"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("2 geschrieben, 0 \xC3\xBC"
                          "bersprungen, 0 fehlgeschlagen; "),
            std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find(" KB Ausgabe"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("notes.txt: keine Bilddatei"), std::string::npos) << r.Output;
  const std::string ini = test::ReadFile((home / "Quillfen.ini").string());
  EXPECT_NE(ini.find("StartCounting=9"), std::string::npos) << ini;
  // --out-dir is given for this run only and never reaches the settings file.
  EXPECT_EQ(ini.find("DestDir=" + out), std::string::npos) << "one-run flags are not stored";
  // Run again into a folder that has the output: no one can be asked, so it is skipped. The
  // texts follow a language stored in English too.
  const std::string again =
      "convert " + ShellQuote(a) + " --prefix p_ --out-dir " + ShellQuote(out);
  // The first run writes p_a.jpg; its content is then replaced with "keep", so the next run shows
  // whether the file was skipped or replaced.
  ASSERT_EQ(Run(again).ExitCode, 0);
  test::WriteFile(out + "/p_a.jpg", "keep");
  test::WriteFile((home / "Quillfen.ini").string(), "[Main]\nLanguage=english\n");
  r = Run(again);
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("Finished 0 File(s) converted"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("0 written, 1 skipped, 0 failed; "), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("  skipped " + a + ": "), std::string::npos) << r.Output;
  EXPECT_EQ(test::ReadFile(out + "/p_a.jpg"), "keep");
  // Even --overwrite never compresses a source in place.
  const std::string before = test::ReadFile(a);
  // An empty prefix and no --out-dir make the output name the source itself; this is refused
  // before anything is written, so the source's bytes stay as they were.
  r = Run("convert " + ShellQuote(a) + " --prefix '' --overwrite");
  EXPECT_NE(r.Output.find("is the source itself"), std::string::npos) << r.Output;
  EXPECT_EQ(test::ReadFile(a), before);
}

// b.jpg fails, so c.jpg takes n_1, not n_2: numbers go only to written files, and the counter is
// stored as 0 + 2 = 2. The status is 1 because one file failed.
TEST_F(Cli, ConvertNumbersOnlyConvertedFilesAndKeepsTheSourcesDate) {
  test::WriteFile(
      (home / "Quillfen.ini").string(),
      "[Main]\nLanguage=english\n[Destination]\nNameCounter=1\nNumberName=n_#\nStartCounting=0\n");
  const std::string a = Photo(40, 30, "a.jpg"), c = Photo(30, 40, "c.jpg");
  test::WriteFile(dir.File("b.jpg"), "not a picture");
  // 400 days back gives a time no freshly written file can have, so equal times prove that
  // --keep-date copied the source's date.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(a, old);
  fs::last_write_time(c, old);
  const std::string out = dir.File("out");
  const auto r = Run("convert " + ShellQuote(a) + " " + ShellQuote(dir.File("b.jpg")) + " " +
                     ShellQuote(c) + " --out-dir " + ShellQuote(out) + " --jobs 2 --keep-date");
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  EXPECT_NE(r.Output.find("2 written, 0 skipped, 1 failed"), std::string::npos) << r.Output;
  EXPECT_EQ(fs::last_write_time(out + "/n_0.jpg"), old);
  EXPECT_EQ(fs::last_write_time(out + "/n_1.jpg"), old);
  EXPECT_FALSE(fs::exists(out + "/n_2.jpg"));
  EXPECT_NE(test::ReadFile((home / "Quillfen.ini").string()).find("StartCounting=2"),
            std::string::npos);
}

// The odd name holds a comma, double quotes and a newline, all of which the CSV writer has to
// quote. Python's csv module reads the report back, and its quality must match what the console
// printed for the same file.
TEST_F(Cli, ReportRecordsEveryFileAsTheConsoleShowedIt) {
  test::WriteFile((home / "Quillfen.ini").string(), "[Main]\nLanguage=english\n");
  const std::string odd = Photo(120, 90, "a,\"b\"\nc.jpg");
  test::WriteFile(dir.File("broken.jpg"), "not a picture");
  const std::string out = dir.File("out");
  const std::string files =
      ShellQuote(odd) + " " + ShellQuote(dir.File("broken.jpg")) + " --out-dir " + ShellQuote(out);
  auto r = Run("convert " + files + " --max-kb 30 --report " + ShellQuote(dir.File("r.csv")));
  EXPECT_EQ(r.ExitCode, 1) << r.Output;  // the broken file failed
  // Each record as "status|target|width x height|quality", read by Python's csv module.
  const auto records = [&](const std::string& reader, const std::string& file) {
    return RunCommand("python3 -c " + ShellQuote(reader) + " " + ShellQuote(file)).Output;
  };
  const std::string csv = records(
      "import csv,sys\n"
      "for f in csv.DictReader(open(sys.argv[1],newline='')):\n"
      "  print(repr((f['source'],f['status'],f['target'],f['width']+' x '+f['height'],"
      "f['quality'],f['message'].replace('\\r',' '))))",
      dir.File("r.csv"));
  const std::string target = out + "/comp_a,\"b\"\nc.jpg";
  // Finds the console's result line for the odd file, then takes the quality between " KB, " and
  // the following '%'.
  const std::size_t line = r.Output.find(odd + " -> " + target + ": 120 x 90, ");
  ASSERT_NE(line, std::string::npos) << r.Output;
  // The 5 skips the length of " KB, ".
  const std::size_t kb = r.Output.find(" KB, ", line) + 5;
  const std::string shown = r.Output.substr(kb, r.Output.find('%', kb) - kb);
  // A file that cannot be read is named once, by its message.
  const std::size_t why = r.Output.find("Cannot read " + dir.File("broken.jpg") + ": ");
  ASSERT_NE(why, std::string::npos) << r.Output;
  // The broken file is reported only by its "Cannot read" message, never by a separate FAILED
  // line.
  EXPECT_EQ(r.Output.find("broken.jpg: FAILED"), std::string::npos) << r.Output;
  // Python's repr writes the newline in the name as \n, hence the escaped forms. A failed record
  // has an empty target, 0 x 0, quality 0, and as its message the console line from "Cannot read"
  // up to the newline.
  EXPECT_EQ(csv, "('" + dir.File("a,\"b\"\\nc.jpg") + "', 'written', '" + out +
                     "/comp_a,\"b\"\\nc.jpg', '120 x 90', '" + shown + "', '')\n('" +
                     dir.File("broken.jpg") + "', 'failed', '', '0 x 0', '0', '" +
                     r.Output.substr(why, r.Output.find('\n', why) - why) + "')\n");
  // The same run as JSON lines.
  r = Run("convert " + files + " --max-kb 30 --overwrite --report " +
          ShellQuote(dir.File("r.jsonl")));
  const std::string json = records(
      "import json,sys\n"
      "for l in open(sys.argv[1]):\n"
      "  f=json.loads(l)\n"
      "  print(f['status'],f['width'],f['height'],f['quality'])",
      dir.File("r.jsonl"));
  EXPECT_EQ(json, "written 120 90 " + shown + "\nfailed 0 0 0\n");
  // A name that is neither .csv nor .jsonl is refused before anything is rendered.
  r = Run("convert " + files + " --report " + ShellQuote(dir.File("r.txt")));
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Output.find(".csv or .jsonl"), std::string::npos) << r.Output;
}

// StartCounting=4 with ## gives web_04 and web_05 in the printed lines and in the report. Yet the
// output folder is never made and the settings file stays byte for byte the same, so a dry run
// does not advance the counter.
TEST_F(Cli, DryRunPrintsTheRunButWritesNothing) {
  const std::string ini =
      "[Main]\nLanguage=english\n[Destination]\nNameCounter=1\nNumberName=web_##\n"
      "StartCounting=4\n";
  test::WriteFile((home / "Quillfen.ini").string(), ini);
  const std::string a = Photo(40, 30, "a.jpg"), b = Photo(30, 40, "b.jpg");
  const std::string out = dir.File("out");
  const auto r = Run("convert " + ShellQuote(a) + " " + ShellQuote(b) + " --out-dir " +
                     ShellQuote(out) + " --dry-run --report " + ShellQuote(dir.File("r.jsonl")));
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find(a + " -> " + out + "/web_04.jpg: 40 x 30, "), std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find(b + " -> " + out + "/web_05.jpg: 30 x 40, "), std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find("Dry run finished 2 File(s) would be written"), std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find("2 would be written, 0 skipped, 0 failed"), std::string::npos)
      << r.Output;
  // This finds "2 written" only in a real summary; in the dry-run summary the 2 is followed by
  // "would".
  EXPECT_EQ(r.Output.find("2 written"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Dry run: nothing was written"), std::string::npos) << r.Output;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(test::ReadFile((home / "Quillfen.ini").string()), ini);
  EXPECT_NE(test::ReadFile(dir.File("r.jsonl")).find("\"target\": \"" + out + "/web_05.jpg\""),
            std::string::npos);
}

// A damaged JPEG and a dry run, as each locale and a stored language have them say it: the
// file named once, the decoder's words after it, the counts in the same language.
TEST_F(Cli, ErrorsAndDryRunSpeakOneLanguageChosenByLocaleOrSetting) {
  // The German texts come from a German locale or from a stored german; an English or French
  // locale both give English. The stored language wins over the locale, as the last case shows.
  const std::string damaged = test::TestData("corrupt/ianare_corrupted.jpg");
  const std::string good = Photo(40, 30, "good.jpg");
  // The decoder's own words stay in English whatever language the run uses.
  const std::string detail = " (corrupt JPEG data: premature end of data segment)\n";
  const struct {
    const char* Ini;
    const char* Locale;
    std::string Damaged, Finished, Summary;
  } cases[] = {
      {"", "de_DE.UTF-8",
       damaged + " kann nicht gelesen werden: Die Datei ist besch\xC3\xA4" + "digt" + detail,
       "Probelauf beendet 1 Datei(en) w\xC3\xBCrden geschrieben werden\n",
       "1 w\xC3\xBCrden geschrieben werden, 0 \xC3\xBC" +
           std::string("bersprungen, 1 fehlgeschlagen; ")},
      {"", "en_US.UTF-8", "Cannot read " + damaged + ": the file is damaged" + detail,
       "Dry run finished 1 File(s) would be written\n",
       "1 would be written, 0 skipped, 1 failed; "},
      {"", "fr_FR.UTF-8", "Cannot read " + damaged + ": the file is damaged" + detail,
       "Dry run finished 1 File(s) would be written\n",
       "1 would be written, 0 skipped, 1 failed; "},
      {"[Main]\nLanguage=german\n", "en_US.UTF-8",
       damaged + " kann nicht gelesen werden: Die Datei ist besch\xC3\xA4" + "digt" + detail,
       "Probelauf beendet 1 Datei(en) w\xC3\xBCrden geschrieben werden\n",
       "1 w\xC3\xBCrden geschrieben werden, 0 \xC3\xBC" +
           std::string("bersprungen, 1 fehlgeschlagen; ")},
  };
  for (const auto& c : cases) {
    test::WriteFile((home / "Quillfen.ini").string(), c.Ini);
    const auto r = Run("convert " + ShellQuote(good) + " " + ShellQuote(damaged) + " --out-dir " +
                           ShellQuote(dir.File("out")) + " --dry-run",
                       c.Locale);
    const std::string where = std::string(c.Locale) + " " + c.Ini + "\n" + r.Output;
    EXPECT_EQ(r.ExitCode, 1) << where;
    // As the run goes, and once more in the list after the summary.
    EXPECT_NE(r.Output.find("\n" + c.Damaged), std::string::npos) << where;
    EXPECT_NE(r.Output.find("\n  " + c.Damaged), std::string::npos) << where;
    EXPECT_NE(r.Output.find(c.Finished), std::string::npos) << where;
    EXPECT_NE(r.Output.find(c.Summary), std::string::npos) << where;
    EXPECT_EQ(r.Output.find("IJL"), std::string::npos) << where;
    EXPECT_EQ(r.Output.find("FAILED"), std::string::npos) << where;
    // Even the good file is not written in a dry run, so the output folder never comes into being.
    EXPECT_FALSE(fs::exists(dir.File("out")));
  }
}

// At --max-kb 2 quality alone cannot reach the limit: it falls to 10 %, the file is still written,
// and the status is 3 rather than 1. With a floor of 50, smart fit shrinks the picture instead;
// the "800 x 533 -> " in the line shows the new size, and the file fits the limit.
TEST_F(Cli, OverTheLimitIsReportedWithItsOwnStatusUnlessSmartFitShrinks) {
  test::WriteFile((home / "Quillfen.ini").string(), "[Main]\nLanguage=english\n");
  const std::string photo = test::TestData("photos/exifr_canon-dslr.jpg");
  const std::string out = dir.File("out");
  const std::string args = "convert " + ShellQuote(photo) + " --out-dir " + ShellQuote(out) +
                           " --no-exif --resize 800 --max-kb 2 --overwrite";
  auto r = Run(args);
  EXPECT_EQ(r.ExitCode, 3) << r.Output;
  EXPECT_NE(r.Output.find("800 x 533, "), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find(", 10% (over the limit)"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("1 written file(s) over the size limit"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("over the limit " + photo + ": "), std::string::npos) << r.Output;
  EXPECT_GT(fs::file_size(out + "/comp_exifr_canon-dslr.jpg"), 2u * 1024);
  r = Run(args + " --min-quality 50");
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find(": 800 x 533 -> "), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("over the limit"), std::string::npos) << r.Output;
  EXPECT_LE(fs::file_size(out + "/comp_exifr_canon-dslr.jpg"), 2u * 1024);
  // A floor without a limit is refused before anything is written.
  r = Run("render " + ShellQuote(photo) + " -o " + ShellQuote(dir.File("x.jpg")) +
          " --quality 80 --min-quality 50");
  EXPECT_NE(r.ExitCode, 0);
  EXPECT_NE(r.Output.find("--min-quality needs a size limit"), std::string::npos) << r.Output;
  EXPECT_FALSE(fs::exists(dir.File("x.jpg")));
}

// --metadata chooses what the output carries; smart fit's steps down the metadata show in the
// result line and the report.
TEST_F(Cli, MetadataChoicesAndWhatSmartFitDropsAreShown) {
  // The checks read tags with exiftool, so the test cannot run without it.
  if (!test::HaveProgram("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  test::WriteFile((home / "Quillfen.ini").string(), "[Main]\nLanguage=english\n");
  const std::string photo = test::TestData("photos/mei_Nikon_D3100.jpg");
  const std::string out = dir.File("x.jpg");
  // With -s -s -s exiftool prints only the values, one per line, and nothing for a missing tag; so
  // each of the three tags present adds one line to the text.
  const auto tags = [&] {
    return RunCommand("exiftool -m -s -s -s -Make -MakerNoteVersion -ThumbnailLength " +
                      ShellQuote(out) + " 2>/dev/null")
        .Output;
  };
  const std::string args =
      "render " + ShellQuote(photo) + " -o " + ShellQuote(out) + " --overwrite --resize 1600 ";
  // By default all three tags are kept, Essential keeps only Make, none keeps no tag, and a word
  // that is not a known choice fails the run.
  ASSERT_EQ(Run(args + "--quality 50").ExitCode, 0);
  EXPECT_EQ(tags(), "NIKON CORPORATION\n2.10\n11912\n");
  ASSERT_EQ(Run(args + "--quality 50 --metadata Essential").ExitCode, 0);
  EXPECT_EQ(tags(), "NIKON CORPORATION\n");
  ASSERT_EQ(Run(args + "--quality 50 --metadata none").ExitCode, 0);
  EXPECT_EQ(tags(), "");
  EXPECT_NE(Run(args + "--quality 50 --metadata some").ExitCode, 0);
  // 20 KB do not hold this camera's EXIF block of 64 KB: smart fit keeps the essential part.
  const auto r =
      Run(args + "--max-kb 20 --min-quality 50 --report " + ShellQuote(dir.File("r.jsonl")));
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("%, metadata dropped"), std::string::npos) << r.Output;
  EXPECT_NE(test::ReadFile(dir.File("r.jsonl")).find("\"dropped\": \"metadata\""),
            std::string::npos);
  EXPECT_EQ(tags(), "NIKON CORPORATION\n");
  EXPECT_LE(fs::file_size(out), 20u * 1024);
}

// The APP1 segment of a JPEG file, from its length bytes on.
std::string App1Of(const std::string& jpeg) {
  const std::size_t at = jpeg.find("\xFF\xE1");
  if (at == std::string::npos || at + 4 > jpeg.size()) return "";
  const std::size_t length =
      static_cast<unsigned char>(jpeg[at + 2]) * 256u + static_cast<unsigned char>(jpeg[at + 3]);
  return jpeg.substr(at + 2, length);
}

TEST_F(Cli, DroppedThumbnailLeavesEveryOtherTagAsItWas) {
  if (!test::HaveProgram("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  // Every tag exiftool sees, but the thumbnail's directory and the file's own properties.
  const auto tags = [](const std::string& file) {
    return RunCommand("exiftool -a -G1 -s -n " + ShellQuote(file) +
                      " | grep -v -E '^\\[(IFD1|File|System|Composite|ExifTool)\\]'")
        .Output;
  };
  // In sanyo-vpcsx550 the maker note lies behind the thumbnail: the block is rebuilt without
  // the thumbnail rather than cut short, the maker note where it was.
  for (const char* photo :
       {"exif/Canon_40D.jpg", "exif/Nikon_D70.jpg", "exif/sanyo-vpcsx550.jpg",
        "photos/mei_Nexus_4.jpg", "photos/mei_Nikon_D3100.jpg", "exif/ExifTool.jpg"}) {
    // Only the sanyo file is rebuilt rather than cut, so the byte checks after the tag comparison
    // skip it.
    const bool cuttable = std::string(photo) != "exif/sanyo-vpcsx550.jpg";
    const std::string src = test::TestData(photo);
    const std::string kept = dir.File("kept.jpg"), lean = dir.File("lean.jpg");
    const std::string args = "render " + ShellQuote(src) + " --quality 80 --resize 300 -o ";
    ASSERT_EQ(Run(args + ShellQuote(kept) + " --overwrite").ExitCode, 0) << photo;
    ASSERT_EQ(Run(args + ShellQuote(lean) + " --overwrite --drop-thumbnail").ExitCode, 0) << photo;
    EXPECT_EQ(
        RunCommand("exiftool -m -s -s -s -ThumbnailLength " + ShellQuote(lean) + " 2>/dev/null")
            .Output,
        "")
        << photo;
    // Apart from the thumbnail's own tags, dropping the thumbnail must leave every tag exiftool
    // reads exactly as it was in the kept output.
    EXPECT_EQ(tags(lean), tags(kept)) << photo;
    // The block is the kept one cut short: only the length and the link to the thumbnail's
    // directory differ.
    const std::string a = App1Of(test::ReadFile(kept)), b = App1Of(test::ReadFile(lean));
    ASSERT_FALSE(b.empty()) << photo;
    const std::string thumbnail =
        RunCommand("exiftool -m -s -s -s -n -ThumbnailLength " + ShellQuote(src) + " 2>/dev/null")
            .Output;
    // When the source has no thumbnail, --drop-thumbnail must not change a single byte of the
    // block.
    if (thumbnail.empty()) {
      EXPECT_EQ(a, b) << photo << " has no thumbnail to drop";
      continue;
    }
    if (!cuttable) continue;  // its maker note keeps its place behind the thumbnail
    // Cutting removes at least the thumbnail's bytes, so the lean block is shorter than the kept
    // one by at least ThumbnailLength.
    EXPECT_LE(b.size() + std::stoul(thumbnail), a.size()) << photo;
    int differing = 0;
    // Counting starts at index 2 because the first two bytes are the length, which is meant to
    // differ; the four other bytes allowed are room for the link.
    for (std::size_t i = 2; i < b.size(); ++i) differing += a[i] != b[i];
    EXPECT_LE(differing, 4) << photo;
  }
}

// An 8-bit run-length BMP whose header announces width x height pixels, with no runs at all:
// a few bytes that ask for width * height * 4 bytes of picture.
std::string EmptyRleBmp(std::uint32_t width, std::uint32_t height) {
  // Built little-endian: the BMP file header, a 40-byte info header, one palette entry, and the
  // two bytes that end the bitmap, 60 bytes in all.
  std::string bytes = "BM";
  // Appends v lowest byte first; 40 becomes 28 00 00 00.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](std::uint16_t v) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>(v >> 8);
  };
  u32(14 + 40 + 4 + 2);  // file size
  u32(0);
  u32(14 + 40 + 4);  // pixels after one palette entry
  u32(40);
  u32(width);
  u32(height);
  u16(1);
  u16(8);
  u32(1);  // RLE8
  u32(2);
  u32(2835);
  u32(2835);
  u32(1);  // one palette entry
  u32(0);
  u32(0x00FFFFFF);
  bytes += std::string("\0\1", 2);  // end of bitmap
  return bytes;
}

#if defined(__SANITIZE_ADDRESS__)
#define QUILLFEN_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// __has_feature is tested in its own #if, nested inside the check that the macro exists, because a
// compiler without it could not parse the call in the same line.
#define QUILLFEN_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(QUILLFEN_TEST_UNDER_ASAN)
constexpr bool kUnderAsan = true;
#else
constexpr bool kUnderAsan = false;
#endif

// Memory runs out only when the program asks for the whole picture, not while it reads the few
// file bytes. The huge file must fail with its own message while the good file after it is still
// written, so the run's status is 1.
TEST_F(Cli, RenderGoesOnAfterAFileThatNeedsMoreMemoryThanAllowed) {
  if (kUnderAsan)
    GTEST_SKIP() << "the address sanitizer cannot run under a limit of virtual memory";
  // 12000 x 12000 pixels (below the pixel limit) need 576 MB; the process may have 500 MB.
  test::WriteFile(dir.File("huge.bmp"), EmptyRleBmp(12000, 12000));
  const std::string good = Photo(60, 40, "good.jpg");
  const std::string out = dir.File("out");
  // RunCommand is used directly so that ulimit limits the shell that starts the program, and
  // through it the program; ulimit -v counts in kilobytes.
  const auto r =
      RunCommand("ulimit -v 500000; QUILLFEN_HOME=" + ShellQuote(home.string()) + " " +
                 ShellQuote(QUILLFEN_CLI_PATH) + " render " + ShellQuote(dir.File("huge.bmp")) +
                 " " + ShellQuote(good) + " --out-dir " + ShellQuote(out) + " </dev/null");
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  EXPECT_NE(r.Output.find("huge.bmp: Not enough memory"), std::string::npos) << r.Output;
  EXPECT_TRUE(fs::exists(out + "/good.jpg")) << r.Output;
  EXPECT_FALSE(fs::exists(out + "/huge.jpg"));
}

// A picture with transparency is laid over the background colour: white unless the flag or
// the stored setting names another.
TEST_F(Cli, RenderLaysTransparentPicturesOverTheBackground) {
  const std::string icon = test::TestData("png/basn6a08.png");
  // Renders the icon with the given flags and returns the mean of red, green and blue over every
  // pixel, from 0 to 255: the more of the background shows, the more its colour moves the mean.
  const auto mean = [&](const std::string& args) {
    const std::string out = dir.File("icon.jpg");
    const auto r = Run("render " + ShellQuote(icon) + " -o " + ShellQuote(out) +
                       " --overwrite --quality 95 " + args);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    TBitmap32 picture;
    LoadJpegFile(picture, out);
    double sum = 0;
    for (std::size_t i = 0; i < picture.PixelCount(); ++i)
      sum += RedOf(picture.Bits()[i]) + GreenOf(picture.Bits()[i]) + BlueOf(picture.Bits()[i]);
    return sum / (3.0 * static_cast<double>(picture.PixelCount()));
  };
  const double white = mean(""), black = mean("--background '#000000'"),
               blue = mean("--background 0000ff");
  // White must be clearly brighter than black, and a blue background must lift the mean above
  // black through its blue channel alone.
  EXPECT_GT(white - black, 50) << white << " " << black;
  EXPECT_GT(blue, black + 10);
  // The stored Background takes effect without the flag: the mean it gives is within 0.5 of the
  // black one.
  test::WriteFile((home / "Quillfen.ini").string(), "[Main]\nBackground=-16777216\n");
  EXPECT_NEAR(mean(""), black, 0.5);
  const auto r = Run("render " + ShellQuote(icon) + " -o " + ShellQuote(dir.File("bad.jpg")) +
                     " --background red");
  // A colour name is refused before any rendering, so bad.jpg is never written.
  EXPECT_NE(r.ExitCode, 0);
  EXPECT_NE(r.Output.find("--background"), std::string::npos) << r.Output;
  EXPECT_FALSE(fs::exists(dir.File("bad.jpg")));
}

// Without a colour emoji font an emoji caption still renders (in a monochrome face or as a
// box), and a caption of emoji differs from none at all. fontconfig is given a configuration
// that knows only the DejaVu and Liberation faces (with the system's aliases, so that "Arial"
// still means Liberation Sans).
TEST_F(Cli, EmojiCaptionWithoutAColourFontStillRenders) {
  // The folders of the two families, as the system's fontconfig finds them.
  std::string dirs;
  // fc-match prints the file of the face the system picks for each family; the parent folder of
  // that file becomes a <dir> of the private configuration.
  for (const char* family : {"DejaVu Sans", "Liberation Sans"}) {
    const auto file = RunCommand("fc-match -f '%{file}' " + ShellQuote(family));
    ASSERT_EQ(file.ExitCode, 0) << file.Output;
    dirs += "<dir>" + fs::path(file.Output).parent_path().string() + "</dir>";
  }
  const std::string config = dir.File("fonts.conf");
  // conf.d brings the system's aliases and the two <dir> entries bring the only faces; the cache
  // lives in the test's own folder.
  test::WriteFile(config,
                  "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                  "<fontconfig><include ignore_missing=\"yes\">/etc/fonts/conf.d</include>" +
                      dirs + "<cachedir>" + dir.File("fc-cache") + "</cachedir></fontconfig>\n");
  const std::string src = Photo(160, 60, "party.jpg");
  // Writes a settings file with the caption at size 24, then renders under the private font
  // configuration; RunCommand is called without Run, so no locale is set.
  const auto render = [&](const std::string& caption, const std::string& out) {
    test::WriteFile((home / "Quillfen.ini").string(),
                    "[Main]\nText=1\n[TextMain]\nText=" + caption + "\nFontSize=24\n");
    return RunCommand("FONTCONFIG_FILE=" + ShellQuote(config) + " QUILLFEN_HOME=" +
                      ShellQuote(home.string()) + " " + ShellQuote(QUILLFEN_CLI_PATH) + " render " +
                      ShellQuote(src) + " -o " + ShellQuote(dir.File(out)) + " --quality 95");
  };
  auto r = render("\xF0\x9F\x98\x80\xF0\x9F\x8E\x89", "emoji.jpg");  // grinning face, party popper
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  // The empty caption gives the picture to compare with: if the emoji were dropped, both outputs
  // would be the same.
  r = render("", "none.jpg");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  TBitmap32 emoji, none;
  LoadJpegFile(emoji, dir.File("emoji.jpg"));
  LoadJpegFile(none, dir.File("none.jpg"));
  EXPECT_FALSE(emoji.SamePixels(none)) << "nothing drawn for the emoji";
}

// The colour profile must fit inside the 50 KB limit and still be found by exiftool in the output.
TEST_F(Cli, ColoursKeepWritesTheProfileWithinTheSizeLimit) {
  // A JPEG XL photo with a 2.9 KB display profile, kept, at 50 KB: exiftool finds the profile.
  const std::string src = test::TestData("modern/jxl/conformance_patches_lossless.jxl");
  const std::string out = dir.File("kept.jpg");
  auto r = Run("render " + ShellQuote(src) + " -o " + ShellQuote(out) +
               " --resize 800x800 --max-kb 50 --colours keep");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_LE(fs::file_size(out), 50u * 1024);
  const auto profile = RunCommand("exiftool -s -s -s -ProfileDescription " + ShellQuote(out));
  EXPECT_EQ(profile.Output, "Colour LCD Calibrated\n");
  // The stored setting applies without the flag; a word it does not know is refused.
  test::WriteFile((home / "Quillfen.ini").string(), "[Main]\nColours=keep\n");
  r = Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("stored.jpg")) +
          " --resize 300x300");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_EQ(
      RunCommand("exiftool -s -s -s -ProfileDescription " + ShellQuote(dir.File("stored.jpg")))
          .Output,
      "Colour LCD Calibrated\n");
  // An unknown word for --colours is refused, and no output file is made.
  r = Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("x.jpg")) +
          " --colours vivid");
  EXPECT_NE(r.ExitCode, 0);
  EXPECT_FALSE(fs::exists(dir.File("x.jpg")));
}

// A HEIC, a WebP and a JPEG XL source are converted in one run; each output gets the comp_ prefix
// and the .jpg extension, and all three must fit 40 KB.
TEST_F(Cli, ConvertTakesPhotosOfTheNewFormats) {
  const std::string out = dir.File("web");
  fs::create_directories(out);
  auto r = Run("convert " + ShellQuote(test::TestData("modern/heic/nokia_C042_imir.heic")) + " " +
               ShellQuote(test::TestData("modern/webp/libwebp_lossless1.webp")) + " " +
               ShellQuote(test::TestData("modern/jxl/immich_8bit-sRGB.jxl")) + " --out-dir " +
               ShellQuote(out) + " --max-kb 40");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  for (const char* name :
       {"comp_nokia_C042_imir.jpg", "comp_libwebp_lossless1.jpg", "comp_immich_8bit-sRGB.jpg"})
    EXPECT_TRUE(fs::exists(out + "/" + name)) << name << "\n" << r.Output;
}

TEST_F(Cli, HelpAndVersion) {
  auto r = Run("--version");
  EXPECT_EQ(r.ExitCode, 0);
  // QUILLFEN_VERSION is a string literal joined to the one before it at compile time, so the
  // version printed must be the one the test was built with.
  EXPECT_NE(r.Output.find("quillfen-cli " QUILLFEN_VERSION), std::string::npos);
  r = Run("convert --help");
  EXPECT_EQ(r.ExitCode, 0);
  for (const char* flag : {"--jobs", "--overwrite", "--skip-existing", "--counter", "--keep-date",
                           "--max-kb", "--no-exif", "--prefix", "--suffix", "--background"})
    EXPECT_NE(r.Output.find(flag), std::string::npos) << flag;
}

// The help and the errors in the flags follow the stored language like every other text:
// German when none is stored.
TEST_F(Cli, HelpAndFlagErrorsFollowTheStoredLanguage) {
  const std::string src = Photo(20, 20, "s.jpg");
  const std::string tooSmall = "render " + ShellQuote(src) + " -o out.jpg --resize 2x2";
  auto r = Run("convert --help");
  EXPECT_NE(r.Output.find("Gleichzeitig konvertierte Dateien"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Diese Hilfe zeigen"), std::string::npos) << r.Output;
  r = Run(tooSmall);
  EXPECT_NE(r.ExitCode, 0);
  EXPECT_NE(r.Output.find("der Rahmen muss gr\xC3\xB6\xC3\x9F"
                          "er als 4 Pixel sein"),
            std::string::npos)
      << r.Output;
  test::WriteFile((home / "Quillfen.ini").string(), "[Main]\nLanguage=english\n");
  r = Run("convert --help");
  EXPECT_NE(r.Output.find("Files converted at once"), std::string::npos) << r.Output;
  r = Run("render " + ShellQuote(src));
  EXPECT_NE(r.ExitCode, 0);
  EXPECT_NE(r.Output.find("give either -o FILE or --out-dir DIR"), std::string::npos) << r.Output;
  r = Run(tooSmall);
  EXPECT_NE(r.Output.find("the box must be larger than 4 pixels"), std::string::npos) << r.Output;
}

}  // namespace
}  // namespace quillfen
