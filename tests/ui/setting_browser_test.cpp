// The setting browser on the "Settings" tab of the real main window, over a program folder
// of real settings files.
#include "ui/options/setting_browser.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "i18n/language_switch.h"
#include "settings/ini_file.h"
#include "settings/settings_list.h"
#include "ui/main/recipe_panel.h"
#include "ui/options/frame_options_window.h"
#include "ui/widgets/mnemonics.h"
#include "ui_test_support.h"

namespace quillfen::test {
namespace {

// Collects the first-column text of each top-level row in list order, so a test can compare the
// whole listing at once.
QStringList Rows(QTreeWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
  return rows;
}

/// Types a name into the save dialog's name field and presses Enter, as a user does.
void TypeFileName(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
}

// Only the first selected row is read; with nothing selected the result is an empty string, so the
// comparison fails instead of dereferencing a missing item.
QString Selected(QTreeWidget* list) {
  const QList<QTreeWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? QString() : items.front()->text(0);
}

// Each test gets a folder holding a directory named folder.ini, a non-settings file notes.txt, the
// active portrait.ini (named by Quillfen.ini's Setting key) and an upper-case WEB.INI whose values
// all differ from portrait.ini's, so a test can tell which file was read.
class SettingBrowserTest : public ::testing::Test {
 protected:
  SettingBrowserTest() {
    // A directory with a settings-like name, so the listing has to tell files from folders.
    std::filesystem::create_directories(home.Path() / "folder.ini");
    WriteFile(home.File("Quillfen.ini"), "[Main]\nSetting=portrait.ini\n");
    WriteFile(home.File("portrait.ini"), "[Main]\nSharpen=120\n[Frame0]\nTop=4\n");
    WriteFile(home.File("WEB.INI"),
              "[Main]\nSharpen=30\n[Frame0]\nTop=9\n[Destination]\nPrefix=w_\n");
    WriteFile(home.File("notes.txt"), "");
    // No command-line arguments, and the temp folder as the program folder; the list pointer stays
    // valid only while the window lives.
    window = std::make_unique<ui::MainWindow>(std::vector<std::string>{}, home.Path().string());
    list = window->Browser()->List();
  }
  void ShowSettingsTab() { window->Tabs()->setCurrentWidget(window->SettingsPage()); }
  // value(0) gives null when no row matches the name exactly.
  QTreeWidgetItem* Row(const char* name) {
    return list->findItems(QLatin1String(name), Qt::MatchExactly).value(0);
  }

  TempDir home;
  std::unique_ptr<ui::MainWindow> window;
  QTreeWidget* list = nullptr;
};

TEST_F(SettingBrowserTest, TabListsTheSettingsFilesWithTheActiveOneSelected) {
  // Read before the tab is shown, so any write made by listing would show as a difference.
  const auto before = ReadFile(home.File("portrait.ini"));
  ShowSettingsTab();
  // The order is case-insensitive (portrait, Quillfen, WEB); a case-sensitive sort would put
  // portrait.ini last. folder.ini and notes.txt are left out.
  EXPECT_EQ(Rows(list), (QStringList{"portrait.ini", "Quillfen.ini", "WEB.INI"}));
  EXPECT_EQ(Selected(list), QStringLiteral("portrait.ini"));
  EXPECT_EQ(ReadFile(home.File("portrait.ini")), before) << "listing runs no callback";
  // A file added outside the program shows at the next listing.
  WriteFile(home.File("later.ini"), "");
  // Leaving the tab and showing it again is the next listing that must pick up later.ini.
  window->Tabs()->setCurrentIndex(0);
  ShowSettingsTab();
  EXPECT_TRUE(Rows(list).contains(QStringLiteral("later.ini")));
  EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Name"));
}

TEST_F(SettingBrowserTest, SwitchingWritesTheOldFileBeforeReadingTheNewOne) {
  ShowSettingsTab();
  // The slider change lives only in the window; no file holds 200 yet.
  window->Recipe()->SharpenSlider()->setValue(200);  // an edit not yet saved anywhere
  // Making another row current is what starts the switch.
  list->setCurrentItem(Row("WEB.INI"));
  // portrait.ini holds the unsaved 200, so it was written before WEB.INI was read; in the other
  // order the edit would be lost.
  EXPECT_EQ(TIniFile(home.File("portrait.ini")).ReadInteger("Main", "Sharpen", 0), 200);
  EXPECT_EQ(window->Store().Setting(), "WEB.INI");
  // 30 is WEB.INI's Main Sharpen and 9 its Frame0 Top, which ends up as Recipe.Frame.BigTop.
  EXPECT_EQ(window->Recipe()->SharpenSlider()->value(), 30);
  EXPECT_DOUBLE_EQ(window->Settings().Recipe.Frame.BigTop, 9);
  // Quillfen.ini is written when the window closes, so its Setting key is read only after the
  // window is closed and destroyed.
  window->close();
  window.reset();
  EXPECT_EQ(TIniFile(home.File("Quillfen.ini")).ReadString("Main", "Setting", ""), "WEB.INI");
}

TEST_F(SettingBrowserTest, FileThatCannotBeWrittenKeepsTheEditsAndTheActiveFile) {
  ShowSettingsTab();
  window->Recipe()->SharpenSlider()->setValue(200);
  // A folder in place of the active file: it cannot be written.
  std::filesystem::remove(home.File("portrait.ini"));
  // A directory of the same name makes the write fail without depending on file permissions.
  std::filesystem::create_directories(home.Path() / "portrait.ini");
  list->setCurrentItem(Row("WEB.INI"));
  // After the failed write the store stays on portrait.ini, the slider keeps 200 and a box named
  // errorBox is left open.
  EXPECT_EQ(window->Store().Setting(), "portrait.ini");
  EXPECT_EQ(window->Recipe()->SharpenSlider()->value(), 200);
  EXPECT_NE(window->findChild<QMessageBox*>(QStringLiteral("errorBox")), nullptr);
  std::filesystem::remove(home.Path() / "portrait.ini");
}

TEST_F(SettingBrowserTest, AddCurrentSettingCopiesTheActiveFileUnderTheNewName) {
  ShowSettingsTab();
  window->Recipe()->SharpenSlider()->setValue(250);
  // Armed before the click, because the click returns only once the modal save dialog has closed.
  AnswerNextDialog<QFileDialog>([&](QFileDialog* d) { TypeFileName(d, QStringLiteral("small")); });
  QTest::mouseClick(window->Browser()->findChild<QWidget*>(QStringLiteral("pbSaveSetting")),
                    Qt::LeftButton);
  // The bare name "small" is given the .INI extension in upper case.
  EXPECT_EQ(window->Store().Setting(), "small.INI");
  const TIniFile copy(home.File("small.INI"));
  EXPECT_EQ(copy.ReadInteger("Main", "Sharpen", 0), 250);
  // Frame0 Top=4 comes from portrait.ini, so the new file is a copy of the active one plus the
  // unsaved 250.
  EXPECT_DOUBLE_EQ(copy.ReadFloat("Frame0", "Top", 0), 4);
  EXPECT_EQ(Selected(list), QStringLiteral("small.INI"));
}

TEST_F(SettingBrowserTest, AddCurrentSettingOntoTheActiveFileWritesIntoIt) {
  ShowSettingsTab();
  window->Recipe()->SharpenSlider()->setValue(250);
  AnswerNextDialog<QFileDialog>([&](QFileDialog* d) {
    // Armed from inside the file dialog's answer, so it waits for the question that typing an
    // existing name raises, and Yes lets the save go ahead.
    AnswerNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    TypeFileName(d, QString::fromStdString(home.File("portrait.ini")));
  });
  QTest::mouseClick(window->Browser()->findChild<QWidget*>(QStringLiteral("pbSaveSetting")),
                    Qt::LeftButton);
  // Saving onto the active file keeps it active; it gains 250 and keeps its Frame0 Top of 4.
  EXPECT_EQ(window->Store().Setting(), "portrait.ini");
  const TIniFile ini(home.File("portrait.ini"));
  EXPECT_EQ(ini.ReadInteger("Main", "Sharpen", 0), 250);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Frame0", "Top", 0), 4);
  EXPECT_EQ(Selected(list), QStringLiteral("portrait.ini"));
}

TEST(SettingBrowserLanguage, ColumnTitleAndButtonFollowTheLanguage) {
  TempDir home;
  std::filesystem::create_directories(home.Path() / "Language");
  // The browser's section of a language file: the first line of ListBox1.Items becomes the column
  // title, and the caption replaces the save button's text.
  WriteFile(home.File("Language/test.lng"),
            "\n[Form1.frmSettingBrowser.Multilanguage1]\n"
            "pbSaveSetting.Caption=Speichern als...\nListBox1.Items='Datei\\nx\\n'\n");
  ui::MainWindow window({}, home.Path().string());
  // The language is named without folder or extension; the file written above is
  // Language/test.lng.
  ASSERT_TRUE(window.Languages().miLngSelected("test"));
  EXPECT_EQ(window.Browser()->List()->headerItem()->text(0), QStringLiteral("Datei"));
  auto* add = Child<QToolButton>(window.Browser(), "pbSaveSetting");
  EXPECT_EQ(ui::PlainCaption(add), QStringLiteral("Speichern als..."));
}

}  // namespace
}  // namespace quillfen::test
