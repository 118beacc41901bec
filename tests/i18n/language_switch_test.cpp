/*
 * Checks TLanguageSwitch against a temporary folder of .lng files: which files the menu lists, and
 * choosing, starting with and reloading a language. It checks how the texts reach the windows,
 * column titles and messages held by the ProgramWindows fixture, and that a failed choice or
 * reload changes nothing. Further tests cover writing and reading language files through
 * WriteLanguageFile and ReadLanguageFile, and the folders FindLanguageDir prefers.
 */
#include "i18n/language_switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "i18n/language_file.h"
#include "program_windows.h"
#include "settings/language_dir.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

using test::ProgramWindows;
using test::TempDir;
using test::WriteFile;

// Each section names a window script, and each line pairs a control path with its text. A quoted
// value uses \n between lines, which become list items or CRLF in messages. The literals are split
// after \x9F because the e that follows is a hex digit and would extend the escape.
const std::string kGermanMain =
    "\r\n[Form1.lng]\r\ncbResize.Caption=Gr\xC3\xB6\xC3\x9F"
    "e \xC3\xA4ndern\r\n"
    "ListBox1.Items='Dateiname\\nGr\xC3\xB6\xC3\x9F"
    "e\\nKB\\n'\r\n"
    "[Form1.frmRessource.lng]\r\nStr2=KB\r\nStr3='Fertig\\n%1% Datei(en) konvertiert'\r\n"
    "[Form1.frmSettingBrowser.Multilanguage1]\r\nListBox1.Items='Name\\n'\r\n"
    "[Form1.frmConvertOpt.Multilanguage1]\r\nCaption=Konvertierungseinstellungen\r\n";

class LanguageSwitchTest : public testing::Test {
 protected:
  TempDir dir;
  ProgramWindows program;
  // Members are built in declaration order, so dir and program already exist when languages takes
  // the sync and the folder.
  TLanguageSwitch languages{program.sync, dir.Path()};

  TWindowLanguage& Main() { return program.Window(MainWindowScript()); }
};

TEST_F(LanguageSwitchTest, MenuListsLanguageFilesOnly) {
  WriteFile(dir.File("german.lng"), "");
  WriteFile(dir.File("english.lng"), "");
  WriteFile(dir.File("Deutsch.LNG"), "");
  WriteFile(dir.File(".hidden.lng"), "");
  WriteFile(dir.File("notes.txt"), "");
  WriteFile(dir.File("german.lng.bak"), "");
  std::filesystem::create_directory(dir.Path() / "folder.lng");
  // Names appear without extension, and an .lng extension counts whatever its case. The dot file,
  // the backup, the text file and the folder named folder.lng are left out.
  EXPECT_EQ(languages.FillLanguageMenu(),
            (std::vector<std::string>{"Deutsch", "english", "german"}));

  // A folder that does not exist gives an empty menu, not an error.
  EXPECT_TRUE(TLanguageSwitch(program.sync, dir.Path() / "missing").FillLanguageMenu().empty());
}

TEST_F(LanguageSwitchTest, ChoosingALanguageRetranslatesEveryWindowAndHandler) {
  WriteFile(dir.File("german.lng"), kGermanMain);
  ASSERT_TRUE(languages.miLngSelected("german"));
  EXPECT_EQ(program.sync.Language(), "german");
  // Choosing german stores the name and changes the main caption, the second file column and Str3,
  // whose \n became CRLF.
  EXPECT_EQ(Main().Text("cbResize.Caption"),
            "Gr\xC3\xB6\xC3\x9F"
            "e \xC3\xA4ndern");
  EXPECT_EQ(program.fileColumns[1],
            "Gr\xC3\xB6\xC3\x9F"
            "e");
  EXPECT_EQ(program.messages.Text(TMessage::Str3), "Fertig\r\n%1% Datei(en) konvertiert");
  // what the German file leaves out keeps the text it had
  EXPECT_EQ(Main().Text("cbReduce.Caption"), "Reduce Quality to max.");
  EXPECT_EQ(program.messages.Text(TMessage::Str1), "Unknown file extension:");
}

TEST_F(LanguageSwitchTest, WindowCreatedLaterGetsTheLanguageByReload) {
  WriteFile(dir.File("german.lng"), kGermanMain);
  languages.Start("german");
  // A window created after Start stays English until ReloadLanguage applies the current language
  // to every window again.
  TWindowLanguage& dialog = program.Create(ConvertOptionsScript());
  EXPECT_EQ(dialog.Text("Caption"), "Convert Settings");
  EXPECT_TRUE(languages.ReloadLanguage());
  EXPECT_EQ(dialog.Text("Caption"), "Konvertierungseinstellungen");
  EXPECT_EQ(Main().Text("cbResize.Caption"),
            "Gr\xC3\xB6\xC3\x9F"
            "e \xC3\xA4ndern");
}

TEST_F(LanguageSwitchTest, DeutschIsStoredUnderItsFileName) {
  // Plain LF line ends are read too, and the stored name keeps the file name's case.
  WriteFile(dir.File("Deutsch.lng"), "[Form1.lng]\ncbResize.Caption=Skalieren\n");
  ASSERT_TRUE(languages.miLngSelected("Deutsch"));
  EXPECT_EQ(program.sync.Language(), "Deutsch");
  EXPECT_EQ(Main().Text("cbResize.Caption"), "Skalieren");
}

// Every name the menu lists can be chosen, whatever the case of the file's extension, and
// writing the language replaces that file instead of adding a second one beside it.
TEST_F(LanguageSwitchTest, ListedNamesAreSelectableWhateverTheCaseOfTheExtension) {
  WriteFile(dir.File("Deutsch.LNG"), "[Form1.lng]\ncbResize.Caption=Skalieren\n");
  WriteFile(dir.File("nederlands.Lng"), "[Form1.lng]\ncbResize.Caption=Formaat\n");
  for (const std::string& language : languages.FillLanguageMenu()) {
    // Resetting first lets each choice be seen moving the caption away from the English Resize.
    program.sync.SetLanguage("english");
    ASSERT_TRUE(languages.miLngSelected(language)) << language;
    EXPECT_EQ(program.sync.Language(), language);
    EXPECT_NE(Main().Text("cbResize.Caption"), "Resize") << language;
  }
  // LanguageFile returns the existing file with its own extension case. The write that follows
  // therefore replaces Deutsch.LNG, and the menu still lists one Deutsch.
  EXPECT_EQ(languages.LanguageFile("Deutsch"), std::filesystem::path(dir.File("Deutsch.LNG")));
  languages.WriteLanguageFile("Deutsch");
  EXPECT_EQ(languages.FillLanguageMenu(), (std::vector<std::string>{"Deutsch", "nederlands"}));
  EXPECT_NE(test::ReadFile(dir.File("Deutsch.LNG")).find("Skalieren"), std::string::npos);
  // A name the folder does not hold yet gets the ".lng" of a new file.
  EXPECT_EQ(languages.LanguageFile("french"), std::filesystem::path(dir.File("french.lng")));
}

TEST_F(LanguageSwitchTest, MissingOrUnreadableFileChangesNothing) {
  WriteFile(dir.File("german.lng"), kGermanMain);
  languages.Start("german");
  std::filesystem::remove(dir.File("german.lng"));
  std::filesystem::create_directory(dir.Path() / "french.lng");  // not a file

  // With german.lng gone, a folder named french.lng, an unknown name and a name leading out of the
  // folder all fail, and the German already loaded stays.
  EXPECT_FALSE(languages.ReloadLanguage());
  EXPECT_FALSE(languages.miLngSelected("french"));
  EXPECT_FALSE(languages.miLngSelected("klingon"));
  EXPECT_FALSE(languages.miLngSelected("../german"));
  EXPECT_EQ(program.sync.Language(), "german");
  EXPECT_EQ(Main().Text("cbResize.Caption"),
            "Gr\xC3\xB6\xC3\x9F"
            "e \xC3\xA4ndern");
  EXPECT_EQ(program.messages.Text(TMessage::Str3), "Fertig\r\n%1% Datei(en) konvertiert");
}

TEST_F(LanguageSwitchTest, FirstStartWithoutAnyLanguageFileStaysEnglish) {
  languages.Start("german");
  EXPECT_EQ(program.sync.Language(), "german");
  EXPECT_EQ(Main().Text("cbResize.Caption"), "Resize");
  EXPECT_EQ(program.fileColumns, (std::array<std::string, 3>{"Filename", "Size", "KB"}));
  // Messages are numbered from 1 to kMessageCount, and each must equal its English text.
  for (int k = 1; k <= kMessageCount; ++k) {
    const auto key = static_cast<TMessage>(k);
    EXPECT_EQ(program.messages.Text(key), TMessageTable::English(key)) << k;
  }
}

TEST_F(LanguageSwitchTest, GarbageAndBinaryLinesChangeOnlyWhatTheyName) {
  std::string garbage = "\x00\x01\xFF\xFE binary [ \x80\x81 ;\r\n";
  // A literal with an embedded NUL needs its explicit length, 14 and 36 bytes here, or the
  // std::string would end at the NUL.
  garbage += std::string("[Form1.lng\0]\r\n", 14);
  garbage += "=\r\n==\r\n'''\r\n\\n\\n\r\n[Form1.lng]\r\n";
  garbage += "cbText.Caption=Text \xE4ndern\r\n";  // Windows-1252
  garbage += std::string("\x00=\x01\r\nNo.Such.Path=1\r\n[]\r\nCaption=x\r\n", 36);
  garbage += "[Form1.lng]\r\nListBox1.Items=\r\n";  // fewer lines than columns
  WriteFile(dir.File("junk.lng"), garbage);

  ASSERT_TRUE(languages.miLngSelected("junk"));
  // The lone Windows-1252 byte comes out as UTF-8. The empty ListBox1.Items gives no items and
  // leaves the file columns alone.
  EXPECT_EQ(Main().Text("cbText.Caption"), "Text \xC3\xA4ndern");
  EXPECT_TRUE(Main().Items("ListBox1.Items").empty());
  EXPECT_EQ(program.fileColumns, (std::array<std::string, 3>{"Filename", "Size", "KB"}));
  EXPECT_EQ(Main().Text("cbResize.Caption"), "Resize");
  EXPECT_EQ(program.settingsColumn, "Name");
  EXPECT_EQ(program.messages.Text(TMessage::Str2), "KB");
}

TEST_F(LanguageSwitchTest, ColumnTitlesTakeWhatLinesThereAre) {
  WriteFile(dir.File("x.lng"),
            "[Form1.lng]\nListBox1.Items='A\\nB\\n'\n"
            "[Form1.frmSettingBrowser.Multilanguage1]\nListBox1.Items='Nom\\nextra\\n'\n");
  ASSERT_TRUE(languages.miLngSelected("x"));
  // Two lines fill the first two file columns, and the third keeps KB. The settings browser has
  // one column: it takes Nom and drops extra.
  EXPECT_EQ(program.fileColumns, (std::array<std::string, 3>{"A", "B", "KB"}));
  EXPECT_EQ(program.settingsColumn, "Nom");
}

TEST_F(LanguageSwitchTest, WritesTheLanguageFileInUtf8WithCrLf) {
  WriteFile(dir.File("german.lng"), kGermanMain);
  ASSERT_TRUE(languages.miLngSelected("german"));
  languages.WriteLanguageFile("german");
  const std::string written = test::ReadFile(dir.File("german.lng"));
  // 17 is the length of the prefix, so the file starts with the same blank line as kGermanMain.
  EXPECT_EQ(written.substr(0, 17), "\r\n[Form1.lng]\r\ncb");
  EXPECT_NE(written.find("Gr\xC3\xB6\xC3\x9F"
                         "e \xC3\xA4ndern\r\n"),
            std::string::npos);
  // The header is 24 characters long, so CR follows it at +24 and LF at +25.
  EXPECT_EQ(written.find('\n', written.find("[Form1.frmRessource.lng]")),
            written.find("[Form1.frmRessource.lng]") + 25);
  // Every LF must directly follow a CR.
  for (std::size_t i = 0; i < written.size(); ++i)
    if (written[i] == '\n') {
      ASSERT_EQ(written[i - 1], '\r') << "line end at " << i;
    }

  const auto readBack = ReadLanguageFile(dir.File("german.lng"));
  ASSERT_TRUE(readBack);
  std::vector<std::string> exported;
  program.sync.ExportLanguage("german", exported);
  // Reading the file back must give exactly the lines ExportLanguage produces for german.
  EXPECT_EQ(*readBack, exported);
}

TEST(LanguageFile, WriteIntoAMissingFolderFailsNamingTheFile) {
  TempDir dir;
  const auto path = dir.Path() / "no" / "english.lng";
  try {
    WriteLanguageFile(path, {"x"});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos);
  }
  // The error names the full path, and neither the missing folder nor any temporary file is left
  // behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(LanguageFile, ReplacingLeavesOnlyTheFileAndNeedsNoFixedTemporaryName) {
  TempDir dir;
  const auto path = dir.Path() / "english.lng";
  WriteLanguageFile(path, {"old"});
  // Something already holds the name "english.lng.tmp": the write must not depend on it.
  std::filesystem::create_directory(dir.Path() / "english.lng.tmp");
  WriteLanguageFile(path, {"[Form1.lng]", "new"});
  // Lines are joined with CRLF, and the last line gets one too.
  EXPECT_EQ(test::ReadFile(path.string()), "[Form1.lng]\r\nnew\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // Only the file and the folder made beforehand remain, so no temporary file is left behind.
  EXPECT_EQ(names, (std::vector<std::string>{"english.lng", "english.lng.tmp"}));
}

TEST(LanguageFile, LanguageFolderPrefersTheProgramFolder) {
  TempDir dir;
  // Without a Language folder under the given folder, the source tree's folder is used.
  EXPECT_EQ(FindLanguageDir(dir.Path()), std::filesystem::path(QUILLFEN_SOURCE_LANGUAGE_DIR));
  std::filesystem::create_directory(dir.Path() / "Language");
  EXPECT_EQ(FindLanguageDir(dir.Path()), dir.Path() / "Language");
}

// An unpacked or installed package: bin/quillfen finds share/quillfen/Language beside its
// bin folder, wherever the tree lies; the program folder's own Language still comes first.
TEST(LanguageFile, AnInstalledProgramFindsTheLanguageFilesBesideItsBinFolder) {
  namespace fs = std::filesystem;
  TempDir root, settings;
  const fs::path program = root.Path() / "usr" / "bin" / "quillfen";
  // The program path itself need not exist; only its place in the tree counts. The first
  // argument's Language folder comes first, then share/quillfen/Language beside bin, then the
  // source tree.
  EXPECT_EQ(FindLanguageDir(settings.Path(), program), fs::path(QUILLFEN_SOURCE_LANGUAGE_DIR));
  const fs::path shipped = root.Path() / "usr" / "share" / "quillfen" / "Language";
  fs::create_directories(shipped);
  EXPECT_EQ(FindLanguageDir(settings.Path(), program), shipped);
  fs::create_directory(settings.Path() / "Language");
  EXPECT_EQ(FindLanguageDir(settings.Path(), program), settings.Path() / "Language");
}

}  // namespace
}  // namespace quillfen
