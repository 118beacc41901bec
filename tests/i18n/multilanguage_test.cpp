/*
 * Exercises TMultilanguage, which applies one language section of its script to the text and
 * string-list setters a window registers and answers keyed lookups, and TMultilanguageSync, which
 * holds one language for every script attached to it. FakeWindow records each setter call, so a
 * test can see which properties were written and how often. SyncTest attaches a main script and a
 * dialog script to one switch and supplies a German file whose sections are named after component
 * paths. MergeLanguage appends those sections to the matching scripts, SetLanguage applies them,
 * and ExportLanguage writes every script's section back out.
 */
#include "i18n/multilanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace quillfen {
namespace {

// A stand-in window: a caption, one label, one hint and a string list, recorded as set.
struct FakeWindow {
  // Maps a property path to the last text written to it; a path that was never set stays absent,
  // which the tests check with count.
  std::map<std::string, std::string> texts;
  std::vector<std::string> items;
  // Counts every setter call, so a test can prove that unknown paths, comments and lines without
  // "=" set nothing.
  int setCount = 0;

  // Each setter captures this, so the registry must not be used after its FakeWindow is gone.
  TPropertyRegistry Registry() {
    TPropertyRegistry registry;
    for (const char* path : {"Caption", "labX.Caption", "pbTop.Hint"})
      registry.AddText(path, [this, path](const std::string& v) {
        texts[path] = v;
        ++setCount;
      });
    registry.AddStringList("ListBox1.Items", [this](const std::vector<std::string>& v) {
      items = v;
      ++setCount;
    });
    return registry;
  }
};

// The built-in English script. Its lines show an unquoted value trimmed of outer spaces, quoted
// values, and "\n" written as a two-character escape.
const std::vector<std::string> kEnglish = {
    "[english]",
    "Caption = 'Convert Settings'",
    "labX.Caption =  x  ",
    "ListBox1.Items = 'Filename\\nSize\\nKB\\n'",
    "Str3 = 'Finished\\n%1% Files(s) converted'",
    "Str1=Unknown file extension:",
};

TEST(Multilanguage, TranslatesPropertiesAndNamedTexts) {
  FakeWindow window;
  TMultilanguage script(nullptr, "Form1.lng", window.Registry(), kEnglish);
  int translations = 0;
  // OnTranslate fires once per applied language and passes the script itself as the sender.
  script.OnTranslate = [&](TMultilanguage& sender) {
    EXPECT_EQ(&sender, &script);
    ++translations;
  };
  script.SetLanguage("english");

  EXPECT_EQ(translations, 1);
  EXPECT_EQ(window.texts["Caption"], "Convert Settings");
  EXPECT_EQ(window.texts["labX.Caption"], "x");
  // The final "\n" of the list value yields no empty fourth item.
  EXPECT_EQ(window.items, (std::vector<std::string>{"Filename", "Size", "KB"}));
  // The escaped "\n" becomes a CR LF pair in the looked-up value.
  EXPECT_EQ(script.GetValue("Str3"), "Finished\r\n%1% Files(s) converted");
  // Property paths match without regard to case, but GetValue needs the exact name, so "str1"
  // finds nothing.
  EXPECT_EQ(script.GetValue("str1"), "");  // keyed lookup is exact
  EXPECT_EQ(script.GetValue("Str1"), "Unknown file extension:");
  EXPECT_EQ(script.GetValue(""), "");
}

TEST(Multilanguage, IgnoresUnknownPathsCommentsAndEntriesWithoutEquals) {
  FakeWindow window;
  TMultilanguage script(
      nullptr, "w", window.Registry(),
      {"[german]", "lvFiles.Columns[0].Caption=Name", "labX.Caption", "; labX.Caption=commented",
       "Nothing.Here=1", "Caption=Titel", "pbTop.Hint = 'Top' = 'x'"});
  // "German" selects the "[german]" section despite the case. Only Caption and pbTop.Hint get set
  // (setCount 2): the Columns path and Nothing.Here are not registered, one line has no "=" and
  // one is a comment.
  script.SetLanguage("German");
  EXPECT_EQ(window.texts.count("labX.Caption"), 0u);
  EXPECT_EQ(window.texts["Caption"], "Titel");
  // The entry is split at its first "=", and then only the outer pair of quotes is removed.
  EXPECT_EQ(window.texts["pbTop.Hint"], "Top' = 'x");
  EXPECT_EQ(window.setCount, 2);
}

TEST(Multilanguage, LaterLineWinsAndPathsIgnoreCase) {
  FakeWindow window;
  TMultilanguage script(nullptr, "w", window.Registry(),
                        {"[english]", "caption=first", "CAPTION=second"});
  // Both lines reach the Caption setter in order, so the later value stays. GetValue is exact, so
  // "caption" matches only the first line.
  script.SetLanguage("ENGLISH");
  EXPECT_EQ(window.texts["Caption"], "second");
  EXPECT_EQ(script.GetValue("caption"), "first");
}

TEST(Multilanguage, MissingLanguageKeepsTextsAndEmptiesLookups) {
  FakeWindow window;
  TMultilanguage script(nullptr, "w", window.Registry(), kEnglish);
  script.SetLanguage("english");
  // For a language the script has no section for, the window keeps the texts set before, while
  // lookups and CurrentLines become empty.
  script.SetLanguage("klingon");
  EXPECT_EQ(window.texts["Caption"], "Convert Settings");
  EXPECT_EQ(script.GetValue("Str1"), "");
  EXPECT_TRUE(script.CurrentLines().empty());
}

TEST(Multilanguage, SettingTheScriptTranslatesAtOnce) {
  FakeWindow window;
  TMultilanguage script(nullptr, "w", window.Registry(), {});
  script.SetLanguage("english");
  // Replacing the script applies the current language again at once, with no further SetLanguage
  // call.
  script.SetScript({"[english]", "Caption=New"});
  EXPECT_EQ(window.texts["Caption"], "New");
}

class SyncTest : public testing::Test {
 protected:
  TMultilanguageSync sync;
  FakeWindow mainWindow, dialog;
  // Members are initialised in declaration order, so the switch exists before either script
  // attaches to it. The dialog is held by a unique_ptr so that a test can destroy it early.
  TMultilanguage mainScript{&sync, "Form1.lng", mainWindow.Registry(), kEnglish};
  std::unique_ptr<TMultilanguage> dialogScript = std::make_unique<TMultilanguage>(
      &sync, "Form1.frmConvertOpt.Multilanguage1", dialog.Registry(),
      std::vector<std::string>{"[english]", "Caption=Convert Settings"});

  // Section names match component paths without regard to case; "Form1.lng" appears twice, and
  // frmNothing matches no script.
  const std::vector<std::string> german = {
      "",
      "[form1.LNG]",
      "Caption=Hauptfenster",
      "; a comment in a language file",
      "Str1=Unbekannte Dateiendung:",
      "[Form1.frmNothing.Multilanguage1]",
      "Caption=ignored",
      "[Form1.frmConvertOpt.Multilanguage1]",
      "Caption=Konvertierungseinstellungen",
      "[Form1.lng]",
      "labX.Caption=' mal '",
  };
};

TEST_F(SyncTest, ScriptLanguageFollowsTheSwitch) {
  // SetLanguage on an attached script is forwarded to the switch, which then translates every
  // attached script.
  dialogScript->SetLanguage("english");  // a script's own choice goes to the switch
  EXPECT_EQ(sync.Language(), "english");
  EXPECT_EQ(mainScript.Language(), "english");
  EXPECT_EQ(mainWindow.texts["Caption"], "Convert Settings");  // every script translated
}

TEST_F(SyncTest, MergeAppendsSectionsWithoutTranslating) {
  // The merge appends, for each script, an empty line, a "[german]" header and the entry lines of
  // every matching section. Both Form1.lng parts are joined, while the comment and the frmNothing
  // section are dropped. No setter runs until a language is selected.
  sync.MergeLanguage("german", german);
  EXPECT_TRUE(mainWindow.texts.empty());
  const std::vector<std::string> expected = {
      "",
      "[german]",
      "Caption=Hauptfenster",
      "Str1=Unbekannte Dateiendung:",
      "labX.Caption=' mal '",
  };
  const auto& script = mainScript.Script();
  // The merged lines follow kEnglish, which stays at the front of the script.
  ASSERT_EQ(script.size(), kEnglish.size() + expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), script.begin() + kEnglish.size()));

  // The switch matches the language name without regard to case.
  sync.SetLanguage("GERMAN");
  EXPECT_EQ(mainWindow.texts["Caption"], "Hauptfenster");
  EXPECT_EQ(mainWindow.texts["labX.Caption"], " mal ");
  EXPECT_EQ(dialog.texts["Caption"], "Konvertierungseinstellungen");
  EXPECT_EQ(mainScript.GetValue("Str1"), "Unbekannte Dateiendung:");
}

TEST_F(SyncTest, DoubleMergeKeepsTwoSectionsAndTheFirstValue) {
  // A second merge of the same language appends a second "[german]" section. Here changed[4] is
  // the Str1 line. Lookups take the first matching entry, so the first merge's value stays.
  sync.MergeLanguage("german", german);
  std::vector<std::string> changed = german;
  changed[4] = "Str1=second merge";
  sync.MergeLanguage("german", changed);
  int sections = 0;
  for (const std::string& line : mainScript.Script()) sections += line == "[german]";
  EXPECT_EQ(sections, 2);
  sync.SetLanguage("german");
  EXPECT_EQ(mainWindow.texts["Caption"], "Hauptfenster");
  EXPECT_EQ(mainScript.GetValue("Str1"), "Unbekannte Dateiendung:");
}

// The export replaces whatever the vector held. For each script, in the order the scripts were
// created, it writes an empty line, the component path as the header and that script's entry lines
// in the chosen language; the trailing spaces after "x" are trimmed. For German: 2 + 3 main-window
// lines + 3 dialog lines = 8.
TEST_F(SyncTest, ExportWritesEveryScriptInCreationOrder) {
  sync.MergeLanguage("german", german);
  std::vector<std::string> lines = {"old content"};
  sync.ExportLanguage("english", lines);
  const std::vector<std::string> expected = {
      "",
      "[Form1.lng]",
      "Caption = 'Convert Settings'",
      "labX.Caption =  x",
      "ListBox1.Items = 'Filename\\nSize\\nKB\\n'",
      "Str3 = 'Finished\\n%1% Files(s) converted'",
      "Str1=Unknown file extension:",
      "",
      "[Form1.frmConvertOpt.Multilanguage1]",
      "Caption=Convert Settings",
  };
  EXPECT_EQ(lines, expected);

  sync.ExportLanguage("german", lines);
  EXPECT_EQ(lines[2], "Caption=Hauptfenster");
  EXPECT_EQ(lines.size(), 8u);
}

TEST_F(SyncTest, DestroyedWindowLeavesTheSwitchAndIsSkippedByMerges) {
  // Destroying a script detaches it from the switch, so later merges and language changes skip its
  // section.
  dialogScript.reset();
  EXPECT_EQ(sync.Scripts().size(), 1u);
  EXPECT_EQ(sync.FindScript("Form1.frmConvertOpt.Multilanguage1"), nullptr);
  sync.MergeLanguage("german", german);
  sync.SetLanguage("german");
  EXPECT_EQ(mainWindow.texts["Caption"], "Hauptfenster");

  // A window created later starts from its built-in script.
  FakeWindow again;
  // The new script holds only its built-in "[english]" script. Under the switch's German, Loaded
  // therefore sets nothing: the earlier merge went to the destroyed script.
  TMultilanguage dialogAgain(&sync, "Form1.frmConvertOpt.Multilanguage1", again.Registry(),
                             {"[english]", "Caption=Convert Settings"});
  dialogAgain.Loaded();
  EXPECT_TRUE(again.texts.empty());
}

// A script whose switch is destroyed first is detached. Its SetLanguage then applies the "[x]"
// section of its own script.
TEST(MultilanguageSync, SwitchDestroyedFirstDetachesItsScripts) {
  FakeWindow window;
  auto sync = std::make_unique<TMultilanguageSync>();
  TMultilanguage script(sync.get(), "w", window.Registry(), {"[x]", "Caption=own"});
  sync.reset();
  script.SetLanguage("x");  // falls back to its own language
  EXPECT_EQ(window.texts["Caption"], "own");
}

}  // namespace
}  // namespace quillfen
