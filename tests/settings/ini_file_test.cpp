/*
 * Exercises TIniFile against real files in a temporary folder. A missing file, section or key, or
 * text that does not parse, gives the caller's default, and names match in any case. A write
 * reaches the file at once unless a TIniBatch is open; in that case only the outermost Commit
 * writes, and an uncommitted batch is discarded from memory too. A write that changes nothing
 * leaves the file alone, and a failed write throws Error and keeps the old file.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/error.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  TempDir dir;
  TIniFile ini(dir.File("absent.ini"));
  EXPECT_EQ(ini.ReadString("Main", "Setting", "Quillfen.ini"), "Quillfen.ini");
  EXPECT_EQ(ini.ReadInteger("Main", "Width", 845), 845);
  EXPECT_TRUE(ini.ReadBool("Main", "Exif", true));
  // Reading from a missing file creates nothing, even after three reads.
  EXPECT_FALSE(std::filesystem::exists(dir.File("absent.ini")));
}

TEST(IniFile, ReadsCaseInsensitivelyWithTrimmingQuotesAndComments) {
  TempDir dir;
  // The content mixes CRLF line ends, a comment line and padded keys and values. It also has a
  // quoted value whose inner spaces survive, a value that is not a whole number, a negative number
  // and a hexadecimal number written with "$".
  WriteFile(dir.File("a.ini"),
            "; comment\r\n[main]\r\n  Resize = 1 \r\nname=\" padded \"\r\nbad=12x\r\n"
            "neg=-16777216\r\nhex=$FF000000\r\n[Other]\r\nResize=0\r\n");
  TIniFile ini(dir.File("a.ini"));
  EXPECT_TRUE(ini.ReadBool("MAIN", "resize", false));
  EXPECT_EQ(ini.ReadString("Main", "Name", ""), " padded ");
  EXPECT_EQ(ini.ReadInteger("Main", "bad", 7), 7);
  EXPECT_EQ(ini.ReadInteger("Main", "neg", 0), -16777216);
  // 0xFF000000 does not fit in an int, so the expected value is that bit pattern read as an int,
  // which is negative.
  EXPECT_EQ(ini.ReadInteger("Main", "hex", 0), static_cast<int>(0xFF000000u));
  EXPECT_FALSE(ini.ReadBool("Other", "Resize", true));
  // ReadSection lists keys in file order with their stored spelling, not the spelling asked for.
  EXPECT_EQ(ini.ReadSection("Main"),
            (std::vector<std::string>{"Resize", "name", "bad", "neg", "hex"}));
}

TEST(IniFile, BooleansAreAnyNonZeroNumber) {
  TempDir dir;
  WriteFile(dir.File("b.ini"), "[S]\na=2\nb=0\nc=yes\n");
  TIniFile ini(dir.File("b.ini"));
  EXPECT_TRUE(ini.ReadBool("S", "a", false));
  EXPECT_FALSE(ini.ReadBool("S", "b", true));
  EXPECT_TRUE(ini.ReadBool("S", "c", true));  // not a number: the default
}

TEST(IniFile, WritesKeepOtherLinesInPlaceAndGoToTheFileAtOnce) {
  TempDir dir;
  const std::string path = dir.File("c.ini");
  WriteFile(path, "[Main]\r\n; keep me\r\nA=1\r\n\r\n[Frame0]\r\nX=5\r\n");
  TIniFile ini(path);
  ini.WriteInteger("main", "a", 2);
  ini.WriteString("Main", "B", "text");
  ini.WriteBool("New", "On", true);
  // The rewritten key takes the spelling of the write ("a=2"). A new key goes to the end of its
  // section, before the blank line. A new section is appended after a blank line, and the file's
  // CRLF line ends are kept.
  EXPECT_EQ(ReadFile(path),
            "[Main]\r\n; keep me\r\na=2\r\nB=text\r\n\r\n[Frame0]\r\nX=5\r\n\r\n[New]\r\nOn=1\r\n");
  TIniFile again(path);
  EXPECT_EQ(again.ReadString("MAIN", "b", ""), "text");
}

TEST(IniFile, RefusesEntriesThatWouldBreakTheLineStructure) {
  TempDir dir;
  TIniFile ini(dir.File("e.ini"));
  ini.WriteString("Destination", "DestDir", "/photos/web");
  // A line break in a value, "=" in a key and "]" in a section would each read back as different
  // entries. Each of these writes throws Error and leaves the file as the first write made it.
  EXPECT_THROW(ini.WriteString("Destination", "DestDir", "x\n[Main]\nSetting=evil.ini"), Error);
  EXPECT_THROW(ini.WriteString("Main", "a=b", "1"), Error);
  EXPECT_THROW(ini.WriteString("Ma]in", "a", "1"), Error);
  EXPECT_EQ(ReadFile(dir.File("e.ini")), "[Destination]\nDestDir=/photos/web\n");
}

TEST(IniFile, DecimalsUseTheGivenNumberFormat) {
  TempDir dir;
  const std::string path = dir.File("d.ini");
  // TNumberFormat takes the decimal separator first and the thousands separator second, as the
  // FormatDecimal cases below confirm.
  TIniFile ini(path, TNumberFormat{',', "."});
  ini.WriteFloat("FrameMain", "Percent", 0.3);
  EXPECT_EQ(ReadFile(path), "[FrameMain]\nPercent=0,3\n");
  EXPECT_DOUBLE_EQ(TIniFile(path, TNumberFormat{',', "."}).ReadFloat("FrameMain", "Percent", 9),
                   0.3);
  WriteFile(path, "[S]\nx=abc\n");
  EXPECT_DOUBLE_EQ(TIniFile(path).ReadFloat("S", "x", 1.5), 1.5);
}

TEST(IniFile, FormatDecimalGroupsThousands) {
  const TNumberFormat english{'.', ","};
  const TNumberFormat german{',', "."};
  // The second argument is the number of decimals, rounded or padded: 123.456 gives 123.46, and
  // 1234.5 gives 1.234,50.
  EXPECT_EQ(FormatDecimal(1234567.891, 2, english, true), "1,234,567.89");
  EXPECT_EQ(FormatDecimal(1234.5, 2, german, true), "1.234,50");
  EXPECT_EQ(FormatDecimal(123.456, 2, english, true), "123.46");
  EXPECT_EQ(FormatDecimal(-1000, 0, english, true), "-1,000");
}

TEST(IniFile, ABatchWritesOnceAtItsOutermostCommitAndAnAbandonedOneWritesNothing) {
  TempDir dir;
  const std::string path = dir.File("batch.ini");
  WriteFile(path, "[Main]\nA=1\n");
  TIniFile ini(path);
  {
    TIniBatch outer(ini);
    ini.WriteInteger("Main", "A", 2);
    {
      TIniBatch inner(ini);
      ini.WriteString("Main", "B", "x");
      inner.Commit();
    }
    // The inner Commit writes nothing while the outer batch is still open.
    EXPECT_EQ(ReadFile(path), "[Main]\nA=1\n");
    EXPECT_EQ(ini.ReadInteger("Main", "A", 0), 2);  // reads see the pending writes
    outer.Commit();
  }
  EXPECT_EQ(ReadFile(path), "[Main]\nA=2\nB=x\n");
  {
    TIniBatch abandoned(ini);  // ends without Commit, as when an error leaves a save
    ini.WriteInteger("Main", "A", 3);
    ini.DeleteKey("Main", "B");
  }
  EXPECT_EQ(ReadFile(path), "[Main]\nA=2\nB=x\n");
  // The abandoned write and delete are gone from memory as well as from the file.
  EXPECT_EQ(ini.ReadString("Main", "B", "?"), "x");
  ini.WriteInteger("Main", "C", 4);  // carries none of the abandoned writes
  EXPECT_EQ(ReadFile(path), "[Main]\nA=2\nB=x\nC=4\n");
}

TEST(IniFile, UnwritableFileRaisesAnErrorNamingItAndLeavesTheOldOne) {
  if (geteuid() == 0) GTEST_SKIP() << "root can write anywhere";
  TempDir dir;
  const std::string path = dir.File("ro.ini");
  WriteFile(path, "[Main]\nA=1\n");
  // Write permission is taken from the folder, not the file, so the file stays readable while the
  // write fails.
  chmod(dir.Path().c_str(), 0555);
  TIniFile ini(path);
  try {
    ini.WriteInteger("Main", "A", 2);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
  }
  chmod(dir.Path().c_str(), 0755);
  EXPECT_EQ(ReadFile(path), "[Main]\nA=1\n");
}

TEST(IniFile, WriteToAMissingFolderPathFailsCleanly) {
  TempDir dir;
  WriteFile(dir.File("file"), "x");
  TIniFile ini(dir.File("file") + "/sub/x.ini");  // a file stands where a folder must be
  EXPECT_THROW(ini.WriteInteger("Main", "A", 1), Error);
}

// A file far larger than any settings file is refused before it is read, and left as it is.
TEST(IniFile, AnOversizedFileIsAClearErrorAndStaysUntouched) {
  test::TempDir dir;
  const std::string path = dir.File("Quillfen.ini");
  test::WriteFile(path, "[Main]\nLanguage=english\n");
  // truncate grows the file to 300 MB without writing data. The file stays sparse, so its block
  // count would show any later write.
  ASSERT_EQ(truncate(path.c_str(), off_t{300} << 20), 0);
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  try {
    TIniFile ini(path);
    ADD_FAILURE() << "read a 300 MB settings file";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("is larger than the 4 MB a settings or language file"),
              std::string::npos)
        << e.what();
  }
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_blocks, before.st_blocks);  // still sparse: nothing written
}

// Writing the values a file already holds leaves the file alone; a new value replaces it.
TEST(IniFile, WritingWhatTheFileHoldsDoesNotRewriteIt) {
  test::TempDir dir;
  const std::string path = dir.File("a.ini");
  test::WriteFile(path, "[Main]\nLanguage=english\nQuoted=\"x\"\n");
  const auto inode = [&] {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
  };
  const auto first = inode();
  TIniFile ini(path);
  // Writing the same value under another spelling of section and key still counts as no change.
  // The inode comparison shows whether the file was replaced.
  ini.WriteString("Main", "Language", "english");
  ini.WriteString("main", "language", "english");
  EXPECT_EQ(inode(), first);
  ini.WriteString("Main", "Quoted", "x");  // the same value, written unquoted from now on
  EXPECT_NE(inode(), first);
  const auto second = inode();
  ini.WriteInteger("Main", "Count", 3);
  // A new key does change the content, so the file is replaced again.
  EXPECT_NE(inode(), second);
  EXPECT_EQ(TIniFile(path).ReadInteger("Main", "Count", 0), 3);
}

}  // namespace
}  // namespace quillfen
