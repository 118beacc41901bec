// The language files shipped in Language/: english.lng is exactly what an export of the
// built-in scripts writes, and german.lng covers every entry of every script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "i18n/language_file.h"
#include "i18n/language_switch.h"
#include "program_windows.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// The language files shipped with the sources, as set by the build.
const std::filesystem::path kShipped = QUILLFEN_SOURCE_LANGUAGE_DIR;

// All windows are created, the short-lived ones included, so the export covers every script. The
// result must equal the shipped english.lng byte for byte.
TEST(ShippedLanguages, EnglishFileIsTheExportOfTheBuiltInScripts) {
  test::TempDir dir;
  test::ProgramWindows program(/*withShortLived=*/true);
  // The switch is a temporary; WriteLanguageFile writes english.lng into the temporary directory.
  TLanguageSwitch(program.sync, dir.Path()).WriteLanguageFile("english");
  EXPECT_EQ(test::ReadFile((kShipped / "english.lng").string()),
            test::ReadFile(dir.File("english.lng")))
      << "regenerate Language/english.lng from the built-in scripts";
}

TEST(ShippedLanguages, BuiltInEnglishMatchesTheMessageTable) {
  test::ProgramWindows program;
  program.sync.SetLanguage("english");
  const TMultilanguage& script = program.Window(MessageTableScript()).Script();
  // Every message key from 1 to kMessageCount is checked. The table's English text has "\n"
  // replaced by "\r\n", as the script parser turns the escape into CR LF.
  for (int k = 1; k <= kMessageCount; ++k) {
    const auto key = static_cast<TMessage>(k);
    EXPECT_EQ(script.GetValue(TMessageTable::Name(key)),
              ReplaceAll(TMessageTable::English(key), "\n", "\r\n"));
  }
}

// Each item of each script needs exactly one non-empty German line, and every German entry must
// name a known item.
TEST(ShippedLanguages, GermanCoversEveryEntryOfEveryScriptAndNothingElse) {
  const auto lines = ReadLanguageFile(kShipped / "german.lng");
  ASSERT_TRUE(lines);
  for (const TWindowScriptDef& def : AllWindowScripts()) {
    const auto entries = EntriesOfSection(*lines, def.ComponentPath);
    for (const TScriptItem& item : def.Items) {
      const auto found = std::count_if(entries.begin(), entries.end(), [&](const TScriptEntry& e) {
        return e.Name == item.Name && !e.Value.empty();
      });
      EXPECT_EQ(found, 1) << def.ComponentPath << " " << item.Name << " needs one German line";
    }
    for (const TScriptEntry& entry : entries) {
      const bool known = std::any_of(def.Items.begin(), def.Items.end(),
                                     [&](const TScriptItem& i) { return i.Name == entry.Name; });
      EXPECT_TRUE(known) << def.ComponentPath << " has no entry " << entry.Name;
    }
  }
  // Since SectionNamesOf lists each name only once, this count rules out sections for components
  // that have no script.
  std::size_t sections = SectionNamesOf(*lines).size();
  EXPECT_EQ(sections, AllWindowScripts().size());
}

// The texts that are the same in both languages by right: symbols, units, loan words.
const std::set<std::string> kSameInBothLanguages = {
    " x ", "KB", "Name\r\n", "Text:", "Position:", "in Pixel", "Version:",
};

// Values are compared after parsing, so "\n" escapes are CR LF here; that is why "Name\r\n" is
// written that way in the list of shared texts.
TEST(ShippedLanguages, NoGermanTextIsLeftInEnglishAndNoneTheOtherWayRound) {
  const auto english = ReadLanguageFile(kShipped / "english.lng");
  const auto german = ReadLanguageFile(kShipped / "german.lng");
  ASSERT_TRUE(english && german);
  std::size_t compared = 0;
  for (const TWindowScriptDef& def : AllWindowScripts()) {
    const auto germanEntries = EntriesOfSection(*german, def.ComponentPath);
    for (const TScriptEntry& en : EntriesOfSection(*english, def.ComponentPath)) {
      const auto de = std::find_if(germanEntries.begin(), germanEntries.end(),
                                   [&](const TScriptEntry& e) { return e.Name == en.Name; });
      ASSERT_NE(de, germanEntries.end()) << def.ComponentPath << " " << en.Name;
      ++compared;
      if (kSameInBothLanguages.count(en.Value)) {
        EXPECT_EQ(de->Value, en.Value) << en.Name << " is listed as the same in both";
        continue;
      }
      EXPECT_NE(de->Value, en.Value) << def.ComponentPath << " " << en.Name << " is untranslated";
    }
  }
  std::size_t items = 0;
  for (const TWindowScriptDef& def : AllWindowScripts()) items += def.Items.size();
  // Matching the total number of items shows that english.lng left out no entry of any script.
  EXPECT_EQ(compared, items);  // every entry of every script was looked at
}

TEST(ShippedLanguages, StoredGermanComesUpInGerman) {
  test::ProgramWindows program;
  TLanguageSwitch languages(program.sync, kShipped);
  // Only the long-lived windows exist at this point, so the stored German reaches them alone.
  languages.Start("german");
  TWindowLanguage& main = program.Window(MainWindowScript());
  EXPECT_EQ(main.Text("cbResize.Caption"),
            "Gr\xC3\xB6\xC3\x9F"
            "e \xC3\xA4ndern");
  EXPECT_EQ(main.Text("labX.Caption"), " x ");
  EXPECT_EQ(program.fileColumns[0], "Dateiname");
  // The settings column title is the same in both languages, so it stays "Name".
  EXPECT_EQ(program.settingsColumn, "Name");
  EXPECT_EQ(program.messages.Format(TMessage::Str3, "3"), "Fertig\r\n3 Datei(en) konvertiert");
  EXPECT_EQ(program.Window(TextOptionsScript()).Text("pbStyleBold.Hint"), "Fett");

  TWindowLanguage& about = program.Create(AboutBoxScript());
  // A window created after the start gets the current language only once ReloadLanguage applies it
  // again.
  languages.ReloadLanguage();
  EXPECT_EQ(about.Text("pbClose.Caption"),
            "Schlie\xC3\x9F"
            "en");

  // The menu lists the language files found in the shipped directory; selecting one switches every
  // open window, the about box included.
  EXPECT_EQ(languages.FillLanguageMenu(), (std::vector<std::string>{"english", "german"}));
  ASSERT_TRUE(languages.miLngSelected("english"));
  EXPECT_EQ(main.Text("cbResize.Caption"), "Resize");
  EXPECT_EQ(program.messages.Text(TMessage::Str2), "KB");
  EXPECT_EQ(about.Text("pbClose.Caption"), "Close");
}

}  // namespace
}  // namespace quillfen
