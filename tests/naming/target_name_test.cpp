#include "naming/target_name.h"

#include <gtest/gtest.h>

#include <climits>

#include "naming/convert_options.h"

namespace quillfen {
namespace {

TConvertSettings DirSourcePrefix() {
  TConvertSettings s;  // DirSource, NamePrefix, Prefix "comp_"
  return s;
}

TConvertSettings DirFixed(const std::string& destDir) {
  TConvertSettings s;
  s.DirSource = false;
  s.DirFixed = true;
  s.DestDir = destDir;
  return s;
}

TConvertSettings Counter(const std::string& pattern) {
  TConvertSettings s;
  s.NamePrefix = false;
  s.NameCounter = true;
  s.NumberName = pattern;
  return s;
}

struct TPrefixCase {
  const char* Source;
  TConvertSettings Settings;
  const char* Target;
};

TEST(TargetName, PrefixRule) {
  TConvertSettings suffixSmall = DirFixed("/out");
  suffixSmall.Suffix = "_small";
  TConvertSettings suffixVersion = DirSourcePrefix();
  suffixVersion.Suffix = "_v1.2";
  const TPrefixCase cases[] = {
      {"/Photos/Beach 01.JPG", DirSourcePrefix(), "/Photos/comp_Beach 01.jpg"},
      {"/Photos/Beach 01.JPG", suffixSmall, "/out/comp_Beach 01_small.jpg"},
      {"/Photos/Beach 01.JPG", DirFixed("/out/"), "/out/comp_Beach 01.jpg"},
      {"/Photos/scan.tar.bmp", DirSourcePrefix(), "/Photos/comp_scan.tar.jpg"},
      // The suffix's dot now starts the extension.
      {"/Photos/raw", suffixVersion, "/Photos/comp_raw_v1.jpg"},
      // Only the last component's dot counts, not one in a folder name.
      {"/Photos.2024/raw", DirSourcePrefix(), "/Photos.2024/comp_raw.jpg"},
      {"/Photos/a.png", DirFixed("/out.d"), "/out.d/comp_a.jpg"},
  };
  for (const TPrefixCase& c : cases) {
    TConvertSettings s = c.Settings;
    s.StartCounting = 7;
    TConvertOptions options(s);
    EXPECT_EQ(options.AssignTargetFileName(c.Source), c.Target) << c.Source;
    EXPECT_EQ(options.Counter(), 7) << "the prefix rule does not move the counter";
    EXPECT_EQ(options.Settings().StartCounting, 7);
  }
}

struct TCounterCase {
  const char* Pattern;
  int Before;
  const char* Target;
  int After;
};

TEST(TargetName, CounterRule) {
  const TCounterCase cases[] = {
      {"Compressed_####", 7, "/Photos/Compressed_0007.jpg", 8},
      {"####", 1, "/Photos/0001.jpg", 2},
      {"##", 123, "/Photos/123.jpg", 124},  // a number past the digits grows
      {"d_##", 99, "/Photos/d_99.jpg", 100},
      {"IMG-##-x-##", 5, "/Photos/IMG-0005-x-.jpg", 6},  // one number, width 4
      {"Holiday", 1, "/Photos/Holiday.jpg", 2},          // no '#': the counter moves all the same
      {"Trip.####", 1, "/Photos/Trip.jpg", 2},           // ".0001" is taken for an extension
      {"", 3, "/Photos/.jpg", 4},
      {"n####", -5, "/Photos/n0000.jpg", 1},  // a stored value below 0 starts at 0
      {"n####", INT_MAX, "/Photos/n999999999.jpg", 1'000'000'000},  // above the range: its top
  };
  for (const TCounterCase& c : cases) {
    TConvertSettings s = Counter(c.Pattern);
    s.StartCounting = c.Before;
    TConvertOptions options(s);
    EXPECT_EQ(options.AssignTargetFileName("/Photos/Beach 01.JPG"), c.Target) << c.Pattern;
    EXPECT_EQ(options.Counter(), c.After) << c.Pattern;
    EXPECT_EQ(options.Settings().StartCounting, c.After) << c.Pattern;
  }
}

TEST(TargetName, CounterRuleAlone) {
  EXPECT_EQ(CounterRuleName("A#B#C", 42), "A42BC");
  EXPECT_EQ(CounterRuleName("#x", 0), "0x");
  EXPECT_EQ(CounterRuleName("x", 99), "x");
  EXPECT_EQ(CounterRuleName("#", INT_MIN), "0");
  EXPECT_EQ(CounterRuleName("d_##", 100), "d_100");  // never d_00 again
  EXPECT_EQ(NextCounter(-1), 0);
  EXPECT_EQ(NextCounter(INT_MAX), INT_MAX);
}

TEST(TargetName, RulesThatAreBothOnOrBothOff) {
  TConvertSettings noFolder;
  noFolder.DirSource = false;
  EXPECT_EQ(BuildTargetFileName(noFolder, "/Photos/Beach 01.JPG", 0), "/comp_Beach 01.jpg");

  TConvertSettings noName;
  noName.NamePrefix = false;
  EXPECT_EQ(BuildTargetFileName(noName, "/Photos/Beach 01.JPG", 0), "/Photos/.jpg");

  TConvertSettings bothFolders = DirFixed("/out");
  bothFolders.DirSource = true;
  EXPECT_EQ(BuildTargetFileName(bothFolders, "/Photos/Beach 01.JPG", 0), "/out/comp_Beach 01.jpg");

  TConvertSettings bothNames = Counter("c_###");
  bothNames.NamePrefix = true;
  bothNames.StartCounting = 9;
  TConvertOptions options(bothNames);
  EXPECT_EQ(options.AssignTargetFileName("/Photos/Beach 01.JPG"), "/Photos/c_009.jpg");
  EXPECT_EQ(options.Counter(), 10);
}

TEST(TargetName, SourceNamesNeverLeaveTheFolder) {
  struct Case {
    const char* Prefix;
    const char* Source;
    const char* Target;
  };
  const Case cases[] = {
      // Neither a drive colon nor a backslash separates folders here.
      {"comp_", "/Photos/a:b.png", "/Photos/comp_a:b.jpg"},
      {"comp_", "/Photos/C:\\x\\y.png", "/Photos/comp_C:\\x\\y.jpg"},
      // A bare or relative source lies in the current folder, not in the root.
      {"comp_", "a.png", "./comp_a.jpg"},
      {"comp_", "sub/a.png", "sub/comp_a.jpg"},
      // Dot names become files of the folder, never the folder or its parent.
      {"", "/Photos/sub/..", "/Photos/sub/..jpg"},
      {"", "/Photos/sub/.", "/Photos/sub/.jpg"},
      {"", "/Photos/sub/", "/Photos/sub/.jpg"},
  };
  for (const Case& c : cases) {
    TConvertSettings s;
    s.Prefix = c.Prefix;
    EXPECT_EQ(BuildTargetFileName(s, c.Source, 0), c.Target) << c.Source;
  }
}

}  // namespace
}  // namespace quillfen
