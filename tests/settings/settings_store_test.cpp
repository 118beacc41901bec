/*
 * Covers the command-line split, the active settings file chosen by TfrmRessource, the
 * program-folder search and the message table. Quillfen.ini in the program folder is the fixed
 * file, and its Main/Setting key names the active file. A /Ini= switch overrides that key. A name
 * that is a path, or that names a missing file, falls back to Quillfen.ini. When the store is
 * destroyed, it writes the active name into the fixed file's Setting key.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <set>

#include "settings/ini_file.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(CommandLine, SwitchesAreSlashNameEqualsAndEverythingElseIsAFile) {
  // A switch is "/" plus a name and "="; its value may be empty or hold more "=". "/Auto", without
  // "=", lands in neither list, while paths such as "/home/me/a=b.jpg" and "/tmp/pic.jpg" count as
  // files.
  const auto line =
      SplitCommandLine({"/Ini=a.ini", "photo=1.jpg", "/Auto", "/AUTO=1", "/home/me/a=b.jpg",
                        "x.png", "/Ini=", "/tmp/pic.jpg", "/Ini=a=b.ini"});
  EXPECT_EQ(line.Switches,
            (std::vector<std::string>{"/Ini=a.ini", "/AUTO=1", "/Ini=", "/Ini=a=b.ini"}));
  EXPECT_EQ(line.Files,
            (std::vector<std::string>{"photo=1.jpg", "/home/me/a=b.jpg", "x.png", "/tmp/pic.jpg"}));
}

TEST(SettingsStore, GetSwitchTakesTheFirstMatchWithoutRegardToCase) {
  TempDir dir;
  TfrmRessource store(dir.Path().string(), {"/ini=a=b.ini", "/Ini=second.ini", "/AUTO=1", "/X"});
  // Names match in any case and the value is everything after the first "=". So "/ini=a=b.ini"
  // gives "a=b.ini" and wins over the later "/Ini=second.ini".
  EXPECT_EQ(store.GetSwitch("/Ini"), "a=b.ini");
  EXPECT_EQ(store.GetSwitch("/Auto"), "1");
  EXPECT_EQ(store.GetSwitch("/X"), "");
  EXPECT_EQ(store.GetSwitch("/Missing"), "");
}

TEST(SettingsStore, NoFilesAtAllGivesTheFixedFileAndWritesNothingAtEnd) {
  TempDir dir;
  {
    TfrmRessource store(dir.Path().string(), {});
    EXPECT_EQ(store.Setting(), "Quillfen.ini");
    EXPECT_EQ(store.GetIniFileName(), dir.File("Quillfen.ini"));
    EXPECT_EQ(store.GetMainIniFileName(), dir.File("Quillfen.ini"));
    TOptions options;
    options.LoadFromIni(store);
    EXPECT_EQ(options.Language, "");  // none stored: the locale decides
  }
  // Leaving the block destroyed the store. With no file at the start, none is created.
  EXPECT_FALSE(std::filesystem::exists(dir.File("Quillfen.ini")));
}

struct ActiveFileCase {
  const char* name;
  const char* fixedSetting;  // nullptr: no fixed file
  std::vector<std::string> present;
  std::vector<std::string> args;
  const char* expected;
};

class ActiveFile : public testing::TestWithParam<ActiveFileCase> {};

TEST_P(ActiveFile, IsChosenByFixedFileThenSwitch) {
  const ActiveFileCase& c = GetParam();
  TempDir dir;
  if (c.fixedSetting)
    WriteFile(dir.File("Quillfen.ini"), std::string("[Main]\nSetting=") + c.fixedSetting + "\n");
  for (const auto& f : c.present) {
    std::filesystem::create_directories(std::filesystem::path(dir.File(f)).parent_path());
    WriteFile(dir.File(f), "[Main]\n");
  }
  TfrmRessource store(dir.Path().string(), c.args);
  EXPECT_EQ(store.Setting(), c.expected);
}

// Each case gives the fixed file's Setting (or none), the files present, the arguments and the
// expected active name. A missing or path-like name from either source falls back to Quillfen.ini,
// not to the other source. An empty or value-less /Ini switch is ignored, so the fixed choice
// stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActiveFile,
    testing::Values(
        ActiveFileCase{"FixedChoosesPresentFile", "work.ini", {"work.ini"}, {}, "work.ini"},
        ActiveFileCase{"FixedChoosesMissingFile", "work.ini", {}, {}, "Quillfen.ini"},
        ActiveFileCase{"SwitchOverridesFixed",
                       "work.ini",
                       {"work.ini", "other.ini"},
                       {"/Ini=other.ini"},
                       "other.ini"},
        ActiveFileCase{"SwitchToMissingGivesDefaultNotFixedChoice",
                       "work.ini",
                       {"work.ini"},
                       {"/Ini=nothere.ini"},
                       "Quillfen.ini"},
        ActiveFileCase{"AbsoluteNameIsJoinedToProgramFolder",
                       nullptr,
                       {},
                       {"/Ini=/elsewhere/x.ini"},
                       "Quillfen.ini"},
        // Names that are paths are never joined, even when the file they lead to exists.
        ActiveFileCase{"FixedNamingAPathRefused", "sub/x.ini", {"sub/x.ini"}, {}, "Quillfen.ini"},
        ActiveFileCase{"SwitchNamingAPathRefused",
                       nullptr,
                       {"sub/x.ini", "x.ini"},
                       {"/Ini=sub/../x.ini"},
                       "Quillfen.ini"},
        ActiveFileCase{
            "SwitchNamingTheFolderRefused", nullptr, {"x.ini"}, {"/Ini=.."}, "Quillfen.ini"},
        ActiveFileCase{"EmptySwitchIgnored", "work.ini", {"work.ini"}, {"/Ini="}, "work.ini"},
        ActiveFileCase{
            "SwitchWithoutEqualsIgnored", "work.ini", {"work.ini"}, {"/Ini"}, "work.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStore, APathAsSettingIsRefusedWithAWarningAndNeverSet) {
  TempDir dir;
  TfrmRessource store(dir.Path().string(), {"/Ini=../x.ini"});
  // The refused switch leaves exactly one warning. SetSetting refuses a path too, so the active
  // file stays Quillfen.ini until a plain name is set.
  ASSERT_EQ(store.Warnings().size(), 1u);
  EXPECT_NE(store.Warnings()[0].find("\"../x.ini\" is not a file name in the program folder"),
            std::string::npos);
  store.SetSetting("../../etc/x.ini");
  EXPECT_EQ(store.GetIniFileName(), dir.File("Quillfen.ini"));
  store.SetSetting("work.ini");
  EXPECT_EQ(store.GetIniFileName(), dir.File("work.ini"));
}

TEST(SettingsStore, EndWritesTheActiveNameIntoTheFixedFile) {
  TempDir dir;
  WriteFile(dir.File("Quillfen.ini"), "[Main]\nSetting=Quillfen.ini\nLanguage=english\n");
  WriteFile(dir.File("other.ini"), "[Main]\nLanguage=french\n");
  {
    TfrmRessource store(dir.Path().string(), {"/Ini=other.ini"});
    TOptions options;
    options.LoadFromIni(store);
    EXPECT_EQ(options.Language, "french");  // read from the active file, not the fixed one
  }
  TIniFile fixed(dir.File("Quillfen.ini"));
  // Only Setting changes in the fixed file; its Language stays english although the active file
  // held french.
  EXPECT_EQ(fixed.ReadString("Main", "Setting", ""), "other.ini");
  EXPECT_EQ(fixed.ReadString("Main", "Language", ""), "english");
}

TEST(SettingsStore, CopySettingsFileIgnoresTheFolderPartAndFailuresSilently) {
  TempDir dir;
  WriteFile(dir.File("Quillfen.ini"), "[Main]\nResize=1\n");
  TfrmRessource store(dir.Path().string(), {});
  // Only the file name of the target is used, so the copy lands in the program folder. When the
  // active file is missing, the copy throws nothing and creates nothing.
  store.CopySettingsFile("/somewhere/else/copy.ini");
  EXPECT_EQ(test::ReadFile(dir.File("copy.ini")), "[Main]\nResize=1\n");
  store.SetSetting("absent.ini");
  EXPECT_NO_THROW(store.CopySettingsFile("copy2.ini"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("copy2.ini")));
}

// QUILLFEN_HOME decides when set. Without it, the folder is quillfen under XDG_CONFIG_HOME, unless
// the executable's folder holds a Quillfen.ini.
TEST(SettingsStore, ProgramFolderComesFromTheEnvironment) {
  TempDir dir;
  setenv("QUILLFEN_HOME", dir.Path().c_str(), 1);
  EXPECT_EQ(FindProgramFolder(""), dir.Path().string());
  unsetenv("QUILLFEN_HOME");
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  EXPECT_EQ(FindProgramFolder(""), "/xdg/quillfen");
  // A portable install: the executable's folder holds Quillfen.ini.
  WriteFile(dir.File("Quillfen.ini"), "");
  EXPECT_EQ(FindProgramFolder(dir.File("quillfen-cli")), dir.Path().string());
  unsetenv("XDG_CONFIG_HOME");
}

// FindProgramFolder(executable) as the user "nobody" sees it when the tests run as root (who
// may write anywhere), else as the test's own user; "" when the answer could not be had.
std::string ProgramFolderAsAUser(const std::string& executable) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    // The child drops to the unprivileged user only when it runs as root, and sends an empty
    // answer if dropping fails. Its exit code reports whether the whole answer was written to the
    // pipe.
    const bool dropped = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
    const std::string folder = dropped ? FindProgramFolder(executable) : "";
    const ssize_t written = write(pipeEnds[1], folder.data(), folder.size());
    _exit(written == static_cast<ssize_t>(folder.size()) ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string folder;
  std::array<char, 256> buffer;
  // The parent closed its own write end first; otherwise this read would never see end of file
  // after the child exits.
  for (ssize_t n; (n = read(pipeEnds[0], buffer.data(), buffer.size())) > 0;)
    folder.append(buffer.data(), static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return "";
  return folder;
}

// An installed program's folder is a system folder the user cannot write to: even with a
// Quillfen.ini there, the settings go to the user's configuration folder.
TEST(SettingsStore, AReadOnlyPortableFolderLeavesTheSettingsInTheUsersConfig) {
  namespace fs = std::filesystem;
  TempDir dir;
  WriteFile(dir.File("Quillfen.ini"), "[Main]\nLanguage=english\n");
  // QUILLFEN_HOME would override both answers, so it is removed here and put back at the end.
  const std::string home = std::getenv("QUILLFEN_HOME") ? std::getenv("QUILLFEN_HOME") : "";
  unsetenv("QUILLFEN_HOME");
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  // With the folder writable by everyone, the portable Quillfen.ini is used. Once the folder is
  // read-only to all, the same file is passed over for XDG_CONFIG_HOME.
  fs::permissions(dir.Path(), fs::perms::all);
  EXPECT_EQ(ProgramFolderAsAUser(dir.File("quillfen")), dir.Path().string());
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(ProgramFolderAsAUser(dir.File("quillfen")), "/xdg/quillfen");
  fs::permissions(dir.Path(), fs::perms::owner_all);
  unsetenv("XDG_CONFIG_HOME");
  if (!home.empty()) setenv("QUILLFEN_HOME", home.c_str(), 1);
}

TEST(MessageTable, PlaceholdersAreReplacedEverywhere) {
  TMessageTable table;
  EXPECT_EQ(table.Text(TMessage::Str2), "KB");
  EXPECT_EQ(table.Format(TMessage::Str3, "12"), "Finished\n12 File(s) converted");
  // Format fills every %1% in the text, not only the first.
  table.SetText(TMessage::Str3, "%1% of %1%");
  EXPECT_EQ(table.Format(TMessage::Str3, "3"), "3 of 3");
  EXPECT_EQ(TMessageTable::Name(TMessage::Str8), "Str8");
  EXPECT_EQ(TMessageTable::Name(TMessage::CliSummary), "CliSummary");
  // Every key has a name of its own and an English text (the tables are kept in step).
  std::set<std::string> names;
  // Keys are numbered 1 through kMessageCount. Each number cast to a key must have a distinct name
  // and a nonempty English text.
  for (int k = 1; k <= kMessageCount; ++k) {
    const auto key = static_cast<TMessage>(k);
    EXPECT_TRUE(names.insert(TMessageTable::Name(key)).second) << TMessageTable::Name(key);
    EXPECT_FALSE(TMessageTable::English(key).empty()) << k;
  }
  EXPECT_EQ(TMessageTable::Name(static_cast<TMessage>(kMessageCount)), "CliDryRunOverLimit");
}

TEST(MessageTable, SeveralValuesGoInOnePass) {
  TMessageTable table;
  // The values fill the placeholders by position, the first value going into %1%.
  EXPECT_EQ(table.Format(TMessage::CliSummary, {"2", "1", "0", "3.50 KB", "1.25 KB"}),
            "2 written, 1 skipped, 0 failed; 3.50 KB in, 1.25 KB out");
  // A value that holds a placeholder (a file named so) stays as it is; a placeholder without
  // a value stays too.
  table.SetText(TMessage::CliFileFailed, "%2% <- %1% %3%");
  EXPECT_EQ(table.Format(TMessage::CliFileFailed, {"a%2%.png", "damaged"}),
            "damaged <- a%2%.png %3%");
}

}  // namespace
}  // namespace quillfen
