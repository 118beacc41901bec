/*
 * Tests loading and saving TConvertSettings through the Destination section of a TIniFile. It
 * covers the defaults used for a missing file or unreadable values, where saved keys go and that
 * other sections are kept, how blanks are kept only in the suffix, how radio-button pairs are
 * read, and that a value with a line break is refused before anything is written. The last test
 * shows the name counter carrying on across runs when TConvertOptions hands its settings back to
 * be saved.
 */
#include "naming/convert_settings.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "naming/convert_options.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

TConvertSettings LoadFrom(const std::string& path) { return LoadConvertSettings(TIniFile(path)); }

TEST(ConvertSettings, AFreshFileGivesTheDefaults) {
  test::TempDir dir;
  const TConvertSettings s = LoadFrom(dir.File("missing.ini"));
  EXPECT_TRUE(s.DirSource);
  EXPECT_FALSE(s.DirFixed);
  EXPECT_EQ(s.DestDir, "");
  EXPECT_TRUE(s.NamePrefix);
  EXPECT_EQ(s.Prefix, "comp_");
  EXPECT_EQ(s.Suffix, "");
  EXPECT_FALSE(s.NameCounter);
  EXPECT_EQ(s.NumberName, "Compressed_####");
  EXPECT_EQ(s.StartCounting, 0);
  EXPECT_FALSE(s.KeepFileDate);

  // An empty section, and values that are no numbers, give the same.
  test::WriteFile(dir.File("junk.ini"),
                  "[Destination]\nStartCounting=ten\nDirSource=yes\nKeepFileDate=\n");
  EXPECT_EQ(LoadFrom(dir.File("junk.ini")), s);
}

TEST(ConvertSettings, SavesEveryKeyInOrderAndKeepsOtherSections) {
  test::TempDir dir;
  const std::string path = dir.File("a.ini");
  test::WriteFile(path, "[Main]\nResize=1\n\n[Destination]\nPrefix=old\nOther=kept\n");
  TConvertSettings s;
  s.DirSource = false;
  s.DirFixed = true;
  s.DestDir = "/srv/out dir";
  s.Suffix = " web ";
  s.StartCounting = -3;
  s.KeepFileDate = true;
  TIniFile ini(path);
  SaveConvertSettings(ini, s);
  // Keys already in the file, Prefix and Other, stay where they were; the rest are added in a
  // fixed order. Booleans are written as 1 or 0, and blanks at the ends of the suffix are written
  // as #SP.
  EXPECT_EQ(test::ReadFile(path),
            "[Main]\nResize=1\n\n[Destination]\nPrefix=comp_\nOther=kept\nDirSource=0\n"
            "DirFixed=1\nDestDir=/srv/out dir\nNamePrefix=1\nSuffix=#SPweb#SP\nNameCounter=0\n"
            "NumberName=Compressed_####\nStartCounting=-3\nKeepFileDate=1\n");
  EXPECT_EQ(LoadFrom(path), s);
}

TEST(ConvertSettings, BlanksSurviveOnlyInTheSuffix) {
  test::TempDir dir;
  const std::string path = dir.File("a.ini");
  TConvertSettings s;
  s.Suffix = " small";
  s.Prefix = "comp ";
  TIniFile ini(path);
  SaveConvertSettings(ini, s);
  EXPECT_NE(test::ReadFile(path).find("Suffix=#SPsmall\n"), std::string::npos);
  const TConvertSettings back = LoadFrom(path);
  EXPECT_EQ(back.Suffix, " small");
  // Only the suffix keeps its blank; the trailing blank in the prefix is dropped when the file is
  // read back.
  EXPECT_EQ(back.Prefix, "comp");
}

// The section and key names are written partly in lower case, so reading must ignore case. When
// both keys of a pair are 1, the second wins and the first is turned off.
TEST(ConvertSettings, EachRadioPairLoadsInOrderAndTheSecondWins) {
  struct Case {
    const char* First;
    const char* Second;
    bool FirstOn;
    bool SecondOn;
  };
  const Case cases[] = {
      {"1", "0", true, false},  {"0", "1", false, true},      {"1", "1", false, true},
      {"0", "0", false, false}, {"0", nullptr, false, false},  // the second's default is off
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    std::string text =
        "[destination]\ndirsource=" + std::string(c.First) + "\nNamePrefix=" + c.First + "\n";
    if (c.Second) text += "DirFixed=" + std::string(c.Second) + "\nNameCounter=" + c.Second + "\n";
    test::WriteFile(dir.File("a.ini"), text);
    const TConvertSettings s = LoadFrom(dir.File("a.ini"));
    const std::string label = std::string(c.First) + "/" + (c.Second ? c.Second : "-");
    EXPECT_EQ(s.DirSource, c.FirstOn) << label;
    EXPECT_EQ(s.DirFixed, c.SecondOn) << label;
    EXPECT_EQ(s.NamePrefix, c.FirstOn) << label;
    EXPECT_EQ(s.NameCounter, c.SecondOn) << label;
  }
}

TEST(ConvertSettings, AStoredFolderDoesNotSwitchTheFolderRule) {
  test::TempDir dir;
  // A saved DestDir alone does not switch on the fixed-folder rule; DirSource stays in charge.
  test::WriteFile(dir.File("a.ini"), "[Destination]\nDirSource=1\nDestDir=/srv/out\n");
  const TConvertSettings s = LoadFrom(dir.File("a.ini"));
  EXPECT_TRUE(s.DirSource);
  EXPECT_FALSE(s.DirFixed);
  EXPECT_EQ(s.DestDir, "/srv/out");
}

TEST(ConvertSettings, ALineBreakIsRefusedBeforeAnythingIsWritten) {
  test::TempDir dir;
  const std::string path = dir.File("a.ini");
  test::WriteFile(path, "[Destination]\nStartCounting=4\n");
  TConvertSettings s;
  s.StartCounting = 9;
  // The line break in the folder would start a new section inside the file. Saving must throw, the
  // error must name the file path and the key, and nothing may be written, not even the changed
  // StartCounting.
  s.DestDir = "/srv/a\n[Main]\nSharpen=300";
  TIniFile ini(path);
  try {
    SaveConvertSettings(ini, s);
    FAIL() << "a folder with a line break was stored";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("DestDir"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::ReadFile(path), "[Destination]\nStartCounting=4\n");
}

TEST(ConvertSettings, ARunContinuesTheCounterWhereTheLastOneStopped) {
  test::TempDir dir;
  const std::string path = dir.File("a.ini");
  test::WriteFile(path, "[Destination]\nNamePrefix=0\nNameCounter=1\nStartCounting=10\n");
  TConvertOptions options(LoadFrom(path));
  EXPECT_EQ(options.Counter(), 10);
  // The four # signs in the default pattern pad the counter to four digits, so 10 becomes 0010.
  EXPECT_EQ(options.AssignTargetFileName("/p/a.png"), "/p/Compressed_0010.jpg");
  EXPECT_EQ(options.AssignTargetFileName("/p/b.png"), "/p/Compressed_0011.jpg");
  EXPECT_EQ(options.AssignTargetFileName("/p/c.png"), "/p/Compressed_0012.jpg");
  TIniFile ini(path);
  SaveConvertSettings(ini, options.Settings());
  // Three names used 10, 11 and 12, so the saved StartCounting is 13, and the next run begins
  // there.
  EXPECT_EQ(LoadFrom(path).StartCounting, 13);
  EXPECT_EQ(TConvertOptions(LoadFrom(path)).AssignTargetFileName("/p/d.png"),
            "/p/Compressed_0013.jpg");
}

}  // namespace
}  // namespace quillfen
