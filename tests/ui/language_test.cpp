// Every window in the language chosen: no English text left in German and no German text in
// English, Qt's own dialogs in the same language, and a first start in the locale's language.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTreeView>
#include <set>

#include "i18n/language_file.h"
#include "i18n/language_switch.h"
#include "i18n/script_syntax.h"
#include "i18n/window_scripts.h"
#include "settings/ini_file.h"
#include "ui/about/about_box.h"
#include "ui/language/qt_translations.h"
#include "ui/options/convert_options_dialog.h"
#include "ui/options/frame_options_window.h"
#include "ui/options/text_options_window.h"
#include "ui/ui_test_support.h"
#include "ui/window_harness.h"

namespace quillfen::ui::test {
namespace {

// The texts that are the same in both languages by right: symbols, units, loan words.
const std::set<QString> kSameInBothLanguages = {
    QStringLiteral("x"),        QStringLiteral("KB"),        QStringLiteral("Name"),
    QStringLiteral("Text:"),    QStringLiteral("Position:"), QStringLiteral("in Pixel"),
    QStringLiteral("Version:"), QStringLiteral("%"),
};

// What a user reads: without accelerator marks and blanks at the ends.
QString Plain(QString text) { return text.remove(QLatin1Char('&')).trimmed(); }

// Every text of a language file, each line of a string list on its own.
std::set<QString> TextsOf(const std::string& language) {
  // A set, so a text used in several places or sections is held once; looking one up is then one
  // search per shown text.
  std::set<QString> texts;
  const auto lines =
      ReadLanguageFile(std::string(QUILLFEN_SOURCE_LANGUAGE_DIR) + "/" + language + ".lng");
  EXPECT_TRUE(lines) << language;
  // A missing or unreadable file has already failed the test above; the empty set returned lets
  // the calling test go on to its other checks.
  if (!lines) return texts;
  // Walks each window script definition, takes the entries of that window's section and splits
  // each value into its lines, so a combo box's item list counts item by item, just as ShownTexts
  // records each item on its own.
  for (const TWindowScriptDef& def : AllWindowScripts())
    for (const TScriptEntry& entry : EntriesOfSection(*lines, def.ComponentPath))
      for (const std::string& line : ValueToStringList(entry.Value))
        if (!Plain(QString::fromStdString(line)).isEmpty())
          texts.insert(Plain(QString::fromStdString(line)));
  return texts;
}

// Every text that `root` and its children show: titles, captions, tooltips, tab titles,
// list items and column titles, each with where it was found.
std::vector<std::pair<QString, QString>> ShownTexts(QWidget* root) {
  std::vector<std::pair<QString, QString>> shown;
  // Texts are compared in plain form, so "&Open" and " Open " both count as "Open"; blank ones,
  // such as an unset tooltip, are left out. The object's name goes with the text so a failure says
  // where it was seen.
  const auto add = [&](QObject* where, const QString& text) {
    if (!Plain(text).isEmpty()) shown.emplace_back(Plain(text), where->objectName());
  };
  // findChildren returns only descendants, so the root is put in front to have its own tooltip and
  // contents checked too.
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  // The loop reads no window titles, so only the root's title is taken, once, here.
  add(root, root->windowTitle());
  for (QWidget* w : widgets) {
    add(w, w->toolTip());
    if (auto* label = qobject_cast<QLabel*>(w)) add(w, label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(w, button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) add(w, group->title());
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) add(w, tabs->tabText(i));
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) add(w, combo->itemText(i));
    // Column titles come from the model's horizontal header data, one per column; a view without a
    // model has none to read.
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
      for (int i = 0; i < view->model()->columnCount(); ++i)
        add(w, view->model()->headerData(i, Qt::Horizontal).toString());
  }
  // Actions are not widgets, so menu and toolbar entries would be missed by the loop above; each
  // gives its text and tooltip.
  for (QAction* action : root->findChildren<QAction*>()) {
    add(action, action->text());
    add(action, action->toolTip());
  }
  return shown;
}

class LanguageTest : public WindowTest {
 protected:
  // Every text of every window: the main window with the docked setting browser, the frame
  // and text options, and the two that exist only while shown, made as the program makes
  // them.
  std::vector<std::pair<QString, QString>> AllWindowsTexts() {
    auto texts = ShownTexts(FWindow.get());
    for (QWidget* window : {static_cast<QWidget*>(FWindow->FrameOptions()),
                            static_cast<QWidget*>(FWindow->TextOptions())}) {
      const auto more = ShownTexts(window);
      texts.insert(texts.end(), more.begin(), more.end());
    }
    {
      // Both live only inside this block and are destroyed at its end, after their texts are read.
      // The language is reloaded once both exist, so the texts read are the ones the reload leaves
      // in them.
      AboutBox about(FWindow.get(), &FWindow->LanguageSync());
      ConvertOptionsDialog convert(FWindow->Store(), Photo(), &FWindow->LanguageSync(),
                                   FWindow.get());
      FWindow->Languages().ReloadLanguage();
      for (QWidget* window : {static_cast<QWidget*>(&about), static_cast<QWidget*>(&convert)}) {
        const auto more = ShownTexts(window);
        texts.insert(texts.end(), more.begin(), more.end());
      }
    }
    return texts;
  }

  // Opens "Add Files..." and returns its file types and its buttons' captions.
  std::pair<QStringList, QStringList> OpenDialogTexts() {
    QStringList filters, buttons;
    // Set up before the call below, as the file dialog runs modally and the call does not return
    // until the dialog is closed; rejecting it ends that wait without choosing a file.
    quillfen::test::AnswerNextDialog<QFileDialog>([&](QFileDialog* dialog) {
      filters = dialog->nameFilters();
      for (auto* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons()) buttons << Plain(b->text());
      dialog->reject();
    });
    FWindow->AddFilesFromDialog();
    return {filters, buttons};
  }

  // Sets the locale variables for the window's start; restored by the destructor.
  void SetLocale(const char* lang) {
    // All three are cleared, so an LC_ALL or LC_MESSAGES left in the environment cannot outrank
    // the LANG set below.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      // Only the first call records the values, so when one test calls this once per case, the
      // destructor still restores what the environment held before the test, not the previous
      // case's locale.
      if (FSaved.size() < 3) FSaved.emplace_back(name, qgetenv(name));
      qunsetenv(name);
    }
    qputenv("LANG", lang);
  }
  ~LanguageTest() override {
    // The window is closed while the test's locale is still set; then each variable goes back, a
    // null saved value meaning it was unset.
    CloseWindow();
    for (const auto& [name, value] : FSaved)
      if (value.isNull())
        qunsetenv(name);
      else
        qputenv(name, value);
  }

  std::vector<std::pair<const char*, QByteArray>> FSaved;
};

// With German chosen, each shown text is looked up in english.lng and the reverse for English: a
// label still showing a text that the other language's file holds fails, named by its object name.
// Texts in kSameInBothLanguages are let through.
TEST_F(LanguageTest, EveryWindowIsInOneLanguage) {
  const struct {
    const char* Language;
    const char* Other;
  } cases[] = {{"german", "english"}, {"english", "german"}};
  for (const auto& c : cases) {
    WriteSettings(std::string("[Main]\nLanguage=") + c.Language + "\n");
    Open();
    const std::set<QString> foreign = TextsOf(c.Other);
    const auto shown = AllWindowsTexts();
    // More than 100 texts shows that the windows and their children were really found; an empty
    // collection would pass the loop below without a check.
    EXPECT_GT(shown.size(), 100u);
    for (const auto& [text, where] : shown) {
      if (kSameInBothLanguages.count(text)) continue;
      EXPECT_FALSE(foreign.count(text)) << c.Language << ": " << where.toStdString() << " shows \""
                                        << text.toStdString() << "\" of " << c.Other;
    }
    // Closed at the end of each case, so the next case's settings are read by a new window.
    CloseWindow();
  }
}

TEST_F(LanguageTest, GermanWindowTranslatesTheControlsAddedSinceTheDesign) {
  WriteSettings("[Main]\nLanguage=german\nColours=keep\n");
  Open();
  EXPECT_EQ(quillfen::test::Child<QCheckBox>(FWindow.get(), "cbExif")->text(),
            QString::fromUtf8("EXIF-Daten beibehalten"));
  auto* colours = quillfen::test::Child<QComboBox>(FWindow.get(), "cbColours");
  EXPECT_EQ(colours->itemText(0), QString::fromUtf8("In sRGB umrechnen"));
  EXPECT_EQ(colours->currentIndex(), 1);  // renaming the items keeps the choice
  EXPECT_EQ(quillfen::test::Child<QSlider>(FWindow.get(), "GaugeBarZoom")->toolTip(),
            QString::fromUtf8("Zoom (Rechtsklick: 100 %)"));
  // The switch happens while the window is open, so the same widgets, including the combo box
  // fetched above, must be renamed in place.
  ASSERT_TRUE(FWindow->Languages().miLngSelected("english"));
  EXPECT_EQ(quillfen::test::Child<QCheckBox>(FWindow.get(), "cbExif")->text(),
            QStringLiteral("Retain EXIF Data"));
  EXPECT_EQ(colours->itemText(2), QStringLiteral("Ignore profiles"));
}

TEST_F(LanguageTest, QtsOwnDialogsFollowTheLanguageMenu) {
  // Without Qt's German translation file the dialog's buttons could not be German, so the test is
  // skipped instead of failing.
  if (!QFile::exists(QtTranslations::Folder() + QStringLiteral("/qtbase_de.qm")))
    GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
  WriteSettings("[Main]\nLanguage=german\n");
  Open();
  EXPECT_EQ(FWindow->QtTexts().Installed(), QStringLiteral("de"));
  auto [filters, buttons] = OpenDialogTexts();
  // At least five filters are required before indexing; only the name is translated, the extension
  // list in the second filter stays the same in both languages.
  ASSERT_GE(filters.size(), 5);
  EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Bilder (*."))) << filters[0].toStdString();
  EXPECT_EQ(filters[1], QStringLiteral("Alle (*.jpg *.jpeg *.bmp)"));
  EXPECT_TRUE(buttons.contains(QString::fromUtf8("Öffnen"))) << buttons.join(',').toStdString();
  EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen"))) << buttons.join(',').toStdString();

  ASSERT_TRUE(FWindow->Languages().miLngSelected("english"));
  // After the switch to English no Qt translation is installed, and the dialog's buttons come back
  // in English.
  EXPECT_EQ(FWindow->QtTexts().Installed(), QString());
  std::tie(filters, buttons) = OpenDialogTexts();
  ASSERT_GE(filters.size(), 5);
  EXPECT_EQ(filters[1], QStringLiteral("All (*.jpg *.jpeg *.bmp)"));
  EXPECT_EQ(filters[2], QStringLiteral("JPEG picture (*.jpg)"));
  EXPECT_TRUE(buttons.contains(QStringLiteral("Open"))) << buttons.join(',').toStdString();
  EXPECT_TRUE(buttons.contains(QStringLiteral("Cancel"))) << buttons.join(',').toStdString();
}

TEST_F(LanguageTest, FirstStartFollowsTheLocaleAndAStoredLanguageWins) {
  const struct {
    const char* Ini;
    const char* Lang;
    const char* Resize;
    const char* Stored;
  } cases[] = {
      {"", "de_DE.UTF-8", "Größe ändern", "german"},
      {"", "en_US.UTF-8", "Resize", "english"},
      {"", "fr_FR.UTF-8", "Resize", "english"},
      {"[Main]\nLanguage=german\n", "en_US.UTF-8", "Größe ändern", "german"},
      {"[Main]\nLanguage=english\n", "de_DE.UTF-8", "Resize", "english"},
  };
  for (const auto& c : cases) {
    // Written anew in each case, so the language stored by the previous case's close cannot decide
    // this one.
    quillfen::test::WriteFile(FHome.File("Quillfen.ini"), c.Ini);
    SetLocale(c.Lang);
    Open();
    EXPECT_EQ(quillfen::test::Child<QCheckBox>(FWindow.get(), "cbResize")->text(),
              QString::fromUtf8(c.Resize))
        << c.Lang << " " << c.Ini;
    CloseWindow();
    EXPECT_EQ(TIniFile(FHome.File("Quillfen.ini")).ReadString("Main", "Language", ""), c.Stored)
        << c.Lang << " " << c.Ini;
  }
}

}  // namespace
}  // namespace quillfen::ui::test
