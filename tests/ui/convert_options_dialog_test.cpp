// The conversion options dialog over real settings files, and "Convert All..." running
// what it confirmed.
#include "ui/options/convert_options_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>

#include "settings/ini_file.h"
#include "settings/settings_store.h"
#include "ui/batch/batch_controller.h"
#include "ui_test_support.h"

namespace quillfen::test {
namespace {

using ui::ConvertOptionsDialog;

// Each test gets a fresh temporary home; the store is rooted there, so the dialog reads and writes
// home's Quillfen.ini, which Write overwrites and the tests read back with TIniFile.
class ConvertDialogTest : public ::testing::Test {
 protected:
  // Replaces the whole settings file with a [Destination] section, so the text passed must be
  // complete key=value lines, each ending in a newline.
  void Write(const std::string& destination) {
    WriteFile(home.File("Quillfen.ini"), "[Destination]\n" + destination);
  }
  // The path given is the one the example name is built from; an empty path gives an empty
  // example.
  std::unique_ptr<ConvertOptionsDialog> Open(const std::string& first = "/photos/IMG_0042.JPG") {
    return std::make_unique<ConvertOptionsDialog>(store, first, nullptr, nullptr);
  }
  // Looks the control up by object name; QAbstractButton covers both the radio buttons and the
  // check boxes.
  bool On(ConvertOptionsDialog& d, const char* name) {
    return Child<QAbstractButton>(&d, name)->isChecked();
  }
  TempDir home;
  TfrmRessource store{home.Path().string(), {}};
};

TEST_F(ConvertDialogTest, FreshFileShowsTheDefaultsAndTheExampleName) {
  auto dialog = Open();
  EXPECT_TRUE(On(*dialog, "rbDirSource"));
  EXPECT_TRUE(On(*dialog, "rbNamePrefix"));
  EXPECT_FALSE(On(*dialog, "cbUseOrigFiledate"));
  EXPECT_EQ(Child<QLineEdit>(dialog.get(), "dfPrefix")->text(), QStringLiteral("comp_"));
  EXPECT_EQ(Child<QLineEdit>(dialog.get(), "dfNewName")->text(), QStringLiteral("Compressed_####"));
  EXPECT_EQ(Child<QSpinBox>(dialog.get(), "dfCountStart")->value(), 0);
  // The prefix goes before the base name and the extension is lowercased: IMG_0042.JPG becomes
  // comp_IMG_0042.jpg in the same folder.
  EXPECT_EQ(dialog->ExampleName(), QStringLiteral("/photos/comp_IMG_0042.jpg"));
  // The example follows every edit of the name fields.
  Child<QLineEdit>(dialog.get(), "dfSuffix")->setText(QStringLiteral("_web"));
  EXPECT_EQ(dialog->ExampleName(), QStringLiteral("/photos/comp_IMG_0042_web.jpg"));
  Child<QRadioButton>(dialog.get(), "rbNameCounter")->click();
  Child<QSpinBox>(dialog.get(), "dfCountStart")->setValue(10);
  // In counter mode the #### becomes the start value padded to four digits: 10 gives
  // Compressed_0010, and the source name is dropped.
  EXPECT_EQ(dialog->ExampleName(), QStringLiteral("/photos/Compressed_0010.jpg"));
  EXPECT_EQ(Open("")->ExampleName(), QString());
}

// When both radios of a pair are stored as 1, the fixed folder and the counter win. When both are
// 0, neither is checked. Whatever is shown is what gets saved back.
TEST_F(ConvertDialogTest, RadioPairsFollowTheLoadingOrder) {
  struct Case {
    const char* stored;
    bool source, fixed, prefix, counter;
  };
  const Case cases[] = {
      {"DirSource=1\nDirFixed=1\nNamePrefix=1\nNameCounter=1\n", false, true, false, true},
      {"DirSource=0\nDirFixed=0\nNamePrefix=0\nNameCounter=0\n", false, false, false, false},
      // A stored folder does not switch the pair by itself.
      {"DirSource=1\nDirFixed=0\nDestDir=/out\n", true, false, true, false},
  };
  for (const Case& c : cases) {
    // Labels any failure inside the loop with the stored text, so the failing case can be told
    // apart.
    SCOPED_TRACE(c.stored);
    Write(c.stored);
    {
      // The inner block ends the dialog's life before the file is read back below.
      auto dialog = Open();
      EXPECT_EQ(On(*dialog, "rbDirSource"), c.source);
      EXPECT_EQ(On(*dialog, "rbDirFixed"), c.fixed);
      EXPECT_EQ(On(*dialog, "rbNamePrefix"), c.prefix);
      EXPECT_EQ(On(*dialog, "rbNameCounter"), c.counter);
    }
    // Case one is saved as DirSource=0: the dialog writes the pair as it showed it, not as it was
    // stored.
    const TConvertSettings saved = LoadConvertSettings(TIniFile(home.File("Quillfen.ini")));
    EXPECT_EQ(saved.DirSource, c.source);
    EXPECT_EQ(saved.DirFixed, c.fixed);
  }
}

// The trailing blank of the prefix is dropped, so "comp " comes back as "comp". The leading blank
// of the suffix is stored as #SP followed by the rest and is restored as " small".
TEST_F(ConvertDialogTest, CancelStillSavesWithTheSuffixBlankKept) {
  {
    auto dialog = Open();
    Child<QLineEdit>(dialog.get(), "dfPrefix")->setText(QStringLiteral("comp "));
    Child<QLineEdit>(dialog.get(), "dfSuffix")->setText(QStringLiteral(" small"));
    dialog->show();
    // Escape rejects the dialog, yet the settings are still written.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
  }
  EXPECT_EQ(TIniFile(home.File("Quillfen.ini")).ReadString("Destination", "Suffix", ""),
            "#SPsmall");
  auto again = Open();
  EXPECT_EQ(Child<QLineEdit>(again.get(), "dfSuffix")->text(), QStringLiteral(" small"));
  EXPECT_EQ(Child<QLineEdit>(again.get(), "dfPrefix")->text(), QStringLiteral("comp"));
}

// Typing a folder switches to the fixed folder at once, and the example follows it.
TEST_F(ConvertDialogTest, FolderTypedOrChosenSwitchesToThatFolder) {
  auto dialog = Open();
  dialog->show();
  auto* folder = Child<QLineEdit>(dialog.get(), "dfDestDir");
  QTest::keyClicks(folder, QStringLiteral("/o"));
  EXPECT_TRUE(On(*dialog, "rbDirFixed"));
  EXPECT_EQ(dialog->ExampleName(), QStringLiteral("/o/comp_IMG_0042.jpg"));

  Child<QRadioButton>(dialog.get(), "rbDirSource")->click();
  // Answers the folder chooser that the button opens. Cancelling it must leave both the radio and
  // the typed text as they were.
  AnswerNextDialog<QFileDialog>([](QFileDialog* d) { d->reject(); });
  QTest::mouseClick(Child<QAbstractButton>(dialog.get(), "pbDestDir"), Qt::LeftButton);
  EXPECT_TRUE(On(*dialog, "rbDirSource"));
  EXPECT_EQ(folder->text(), QStringLiteral("/o"));

  const QString chosen = QString::fromStdString(home.Path().string());
  QString start;
  AnswerNextDialog<QFileDialog>([&](QFileDialog* d) {
    start = d->directory().absolutePath();
    d->setDirectory(chosen);
    static_cast<QDialog*>(d)->accept();
  });
  QTest::mouseClick(Child<QAbstractButton>(dialog.get(), "pbDestDir"), Qt::LeftButton);
  // The chooser opens on the parent of the typed folder: "/o" gives "/".
  EXPECT_EQ(start, QStringLiteral("/")) << "the typed folder's parent";
  EXPECT_EQ(folder->text(), chosen);
  EXPECT_TRUE(On(*dialog, "rbDirFixed"));
}

// The stored start is 3, but the dialog changes it to 10. The three files become Trip_0010 to
// Trip_0012, and 13 (10 plus 3 files) is saved as the next start.
TEST(ConvertAllTest, RunUsesWhatTheDialogConfirmedAndTheCounterGoesOn) {
  ProgramFixture program(
      "[Destination]\nDirSource=0\nDirFixed=1\nNamePrefix=0\nNameCounter=1\n"
      "NumberName=Trip_####\nStartCounting=3\n");
  const std::string out = program.Home().File("out");
  for (const char* f : {"exif/Canon_40D.jpg", "exif/Nikon_D70.jpg", "exif/Pentax_K10D.jpg"})
    program.Window().AddFiles({QString::fromStdString(TestData(f))});
  AnswerNextDialog<ConvertOptionsDialog>([&](ConvertOptionsDialog* d) {
    Child<QLineEdit>(d, "dfDestDir")->setText(QString::fromStdString(out));
    Child<QSpinBox>(d, "dfCountStart")->setValue(10);
    // The start button is the dialog's default, so Return confirms the dialog.
    QTest::keyClick(d, Qt::Key_Return);  // the start button is the default
  });
  QSignalSpy finished(program.Window().Batch(), &ui::BatchController::RunFinished);
  program.Window().ConvertAll();
  // Waits up to 60 seconds for the run to finish.
  ASSERT_TRUE(finished.wait(60000));
  for (const char* name : {"Trip_0010.jpg", "Trip_0011.jpg", "Trip_0012.jpg"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
  EXPECT_EQ(TIniFile(program.Ini()).ReadInteger("Destination", "StartCounting", 0), 13);
  EXPECT_EQ(TIniFile(program.Ini()).ReadString("Destination", "DestDir", ""), out);
}

// A regular file stands where the folder's parent should be, so blocker/sub cannot be created. The
// error names the folder, the file is left untouched, and the chosen folder is still saved.
TEST(ConvertAllTest, FolderThatCannotBeCreatedIsReportedAndNothingIsLost) {
  ProgramFixture program;
  const std::string blocker = program.Home().File("file");
  WriteFile(blocker, "not a folder");
  program.Window().AddFiles({QString::fromStdString(TestData("exif/Canon_40D.jpg"))});
  AnswerNextDialog<ConvertOptionsDialog>([&](ConvertOptionsDialog* d) {
    Child<QLineEdit>(d, "dfDestDir")->setText(QString::fromStdString(blocker + "/sub"));
    static_cast<QDialog*>(d)->accept();
  });
  QSignalSpy finished(program.Window().Batch(), &ui::BatchController::RunFinished);
  program.Window().ConvertAll();
  ASSERT_TRUE(finished.wait(60000));
  auto* box = program.Window().findChild<QMessageBox*>(QStringLiteral("errorBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains(QStringLiteral("sub"))) << box->text().toStdString();
  EXPECT_EQ(ReadFile(blocker), "not a folder");
  EXPECT_EQ(TIniFile(program.Ini()).ReadString("Destination", "DestDir", ""), blocker + "/sub");
}

}  // namespace
}  // namespace quillfen::test
