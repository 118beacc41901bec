// "Convert All..." and the automatic run from the window: the worker thread's run, the
// question asked in the window, Escape, errors, the final message, and the preview that
// shows exactly what the run writes.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "codec/jpeg_codec.h"
#include "naming/convert_settings.h"
#include "settings/ini_file.h"
#include "ui/batch/batch_controller.h"
#include "ui/list/file_list_model.h"
#include "ui/list/file_list_view.h"
#include "ui/options/convert_options_dialog.h"
#include "ui/main/recipe_panel.h"
#include "ui/preview/image_view.h"
#include "ui/preview/preview_controller.h"
#include "ui/preview/qt_image.h"
#include "ui/window_harness.h"
#include "ui_test_support.h"

namespace quillfen::ui::test {
namespace {

namespace fs = std::filesystem;
using quillfen::test::TestData;

// Runs the real window with settings written beforehand. The helpers below give the output folder,
// target names, waits for the run and its final message, and decoding of what was written.
class BatchRunTest : public WindowTest {
 protected:
  /// "Convert All..." with the stored naming options: the options dialog that opens first is
  /// started as it shows them.
  void ConvertAll() {
    // The answer is registered before ConvertAll because the options dialog opens inside that
    // call; pressing pbStart starts the run with the options as stored.
    quillfen::test::AnswerNextDialog<ConvertOptionsDialog>([](ConvertOptionsDialog* dialog) {
      dialog->findChild<QAbstractButton*>(QStringLiteral("pbStart"))->click();
    });
    FWindow->ConvertAll();
  }
  std::string Out() const { return FHome.File("out"); }
  /// Stored naming options: into out/ (not created yet) as comp_<name>.
  std::string DestinationSection() const {
    // DirSource=0 and DirFixed=1 send every file to Out(), and NamePrefix=1 adds comp_ to the
    // name.
    return "[Destination]\nDirSource=0\nDirFixed=1\nDestDir=" + Out() +
           "\nNamePrefix=1\nPrefix=comp_\n";
  }
  std::string Target(const std::string& source) const {
    // E.g. a source …/Canon_40D.jpg is expected as out/comp_Canon_40D.jpg: the extension is always
    // .jpg.
    return Out() + "/comp_" + fs::path(source).stem().string() + ".jpg";
  }
  bool WaitForRun() {
    return WaitUntil([this] { return !FWindow->Batch()->Running(); });
  }
  QString FinalMessage() {
    QMessageBox* box = nullptr;
    WaitUntil([&] { return (box = OpenBox("infoBox")) != nullptr; }, 5000);
    // The placeholder text makes a missing box show up readably in the EXPECT_EQ that compares the
    // text.
    return box ? box->text() : QString("(no message)");
  }
  std::vector<std::string> Small() const {
    return {TestData("exif/Canon_40D.jpg"), TestData("exif/Nikon_D70.jpg"),
            TestData("exif/Pentax_K10D.jpg")};
  }
  static TBitmap32 Decoded(const std::string& file) {
    TBitmap32 bitmap;
    // The written file is decoded with the engine's own JPEG loader, the same path for every test
    // here.
    LoadJpegFile(bitmap, file);
    return bitmap;
  }
};

TEST_F(BatchRunTest, PreviewShowsExactlyThePixelsTheRunWrites) {
  WriteSettings(
      "[Main]\nLanguage=english\nResize=1\nResizeWidth=400\nResizeHeight=300\n"
      "Sharpen=80\nReduce=1\nReduceToKB=25\n" +
      DestinationSection());
  Open();
  const std::string photo = Photo("mei_Nexus_4.jpg");
  Add({photo});
  ClickRow(0);
  // The preview must be finished before the run so that the comparison is against what the view
  // actually showed.
  ASSERT_TRUE(WaitForPreview());
  const QImage preview = FWindow->View()->Image();
  ASSERT_FALSE(preview.isNull());

  ConvertAll();
  ASSERT_TRUE(WaitForRun());
  EXPECT_EQ(FinalMessage(), "Finished\n1 File(s) converted");
  const TBitmap32 written = Decoded(Target(photo));
  ASSERT_EQ(written.Width(), preview.width());
  ASSERT_EQ(written.Height(), preview.height());
  int differing = 0;
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 0; x < preview.width(); ++x)
      if ((preview.pixel(x, y) & 0xFFFFFF) != (written.Pixel(x, y) & 0xFFFFFFu)) ++differing;
  EXPECT_EQ(differing, 0);
  // The 25 KB target for the picture plus room for the EXIF block carried over from the source.
  EXPECT_LE(fs::file_size(Target(photo)), 25u * 1024u + 64u * 1024u);  // picture + EXIF
}

TEST_F(BatchRunTest, PreviewCompositeMatchesTheMergedFinalRender) {
  WriteSettings(
      "[Main]\nLanguage=english\nResize=1\nResizeWidth=480\nResizeHeight=360\n"
      "Frame=1\nText=1\n[TextMain]\nText=Quillfen\n" +
      DestinationSection());
  Open();
  const std::string photo = TestData("exif/nikon-e950.jpg");
  Add({photo});
  ClickRow(0);
  ASSERT_TRUE(WaitForPreview());
  // A fixed quality of 100 so that both sides differ by the codec's rounding only.
  auto* quality = FWindow->findChild<QSpinBox*>("dfJPGQual");
  // Quality is set in the window's own box and rendered again, so the recipe the run uses carries
  // it too.
  quality->setValue(100);
  FWindow->Preview()->RenderAgain();
  ASSERT_TRUE(WaitForPreview());
  auto result = FWindow->Preview()->LastResult();
  ASSERT_GT(result->View->Layers.Count(), 0u);
  const QImage composite = FWindow->View()->Image();
  // The composite must differ from the bare bitmap, proving the frame and text layers are drawn in
  // the view; otherwise the match below would prove nothing.
  EXPECT_NE(composite, ToQImage(result->View->Bitmap));

  ConvertAll();
  ASSERT_TRUE(WaitForRun());
  // The final message is dismissed so it does not stay open behind the checks.
  CloseBoxes();
  const TBitmap32 written = Decoded(Target(photo));
  ASSERT_EQ(written.Width(), composite.width());
  ASSERT_EQ(written.Height(), composite.height());
  double total = 0;
  for (int y = 0; y < composite.height(); ++y)
    for (int x = 0; x < composite.width(); ++x) {
      const QRgb a = composite.pixel(x, y);
      const TColor32 b = written.Pixel(x, y);
      total += std::abs(qRed(a) - static_cast<int>((b >> 16) & 0xFF)) +
               std::abs(qGreen(a) - static_cast<int>((b >> 8) & 0xFF)) +
               std::abs(qBlue(a) - static_cast<int>(b & 0xFF));
    }
  // Mean absolute difference per channel below 2 of 255, about what the codec's rounding at
  // quality 100 leaves.
  EXPECT_LT(total / (composite.width() * composite.height() * 3.0), 2.0);
}

TEST_F(BatchRunTest, RunStopsAtADamagedFileAndKeepsWhatItWrote) {
  WriteSettings("[Main]\nLanguage=english\n" + DestinationSection());
  Open();
  // The damaged file sits in the middle: the first file is written before it and the third is
  // never reached.
  const std::vector<std::string> files = {TestData("exif/Canon_40D.jpg"),
                                          TestData("corrupt/ianare_corrupted.jpg"),
                                          TestData("exif/Nikon_D70.jpg")};
  Add(files);
  ConvertAll();
  ASSERT_TRUE(WaitForRun());
  QMessageBox* error = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (error = OpenBox("errorBox")) != nullptr; }, 5000));
  EXPECT_FALSE(error->text().isEmpty());
  EXPECT_EQ(OpenBox("infoBox"), nullptr);  // no final message after an error
  EXPECT_TRUE(fs::exists(Target(files[0])));
  EXPECT_GT(fs::file_size(Target(files[0])), 0u);
  EXPECT_FALSE(fs::exists(Target(files[2])));
  // After the error the list is kept whole, and converting and editing are enabled again.
  EXPECT_EQ(FWindow->ListModel()->rowCount(), 3);
  EXPECT_TRUE(FWindow->findChild<QAction*>("acConvertAll")->isEnabled());
  EXPECT_TRUE(FWindow->Recipe()->isEnabled());
}

TEST_F(BatchRunTest, OverwriteQuestionIsAskedInTheWindowAndNoSkipsTheFile) {
  WriteSettings("[Main]\nLanguage=english\n" + DestinationSection());
  Open();
  const std::vector<std::string> files = Small();
  Add(files);
  fs::create_directories(Out());
  // An existing target for the second file holds a text that must survive the No answer.
  quillfen::test::WriteFile(Target(files[1]), "keep me");
  QString question;
  QTimer answer;
  // The question box blocks while the run waits for it, so a timer polls every 20 ms and answers
  // No on any visible overwriteBox.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QMessageBox* box : FWindow->findChildren<QMessageBox*>("overwriteBox"))
      if (box->isVisible()) {
        question = box->text();
        box->button(QMessageBox::No)->click();
      }
  });
  answer.start(20);
  ConvertAll();
  ASSERT_TRUE(WaitForRun());
  // Two converted: the file whose overwrite was declined is not counted.
  EXPECT_EQ(FinalMessage(), "Finished\n2 File(s) converted");
  EXPECT_TRUE(question.contains(QString::fromStdString(Target(files[1]))))
      << question.toStdString();
  EXPECT_EQ(quillfen::test::ReadFile(Target(files[1])), "keep me");
  EXPECT_TRUE(fs::exists(Target(files[0])));
  EXPECT_TRUE(fs::exists(Target(files[2])));
}

TEST_F(BatchRunTest, EscapeEndsTheRunAfterTheFileInHandWhileEditingIsLocked) {
  WriteSettings("[Main]\nLanguage=english\n" + DestinationSection());
  Open();
  // Photos large enough that the key arrives while the first one is still being written.
  const std::vector<std::string> files = {
      Photo("mei_Nexus_4.jpg"), Photo("mei_Canon_EOS_1000D.jpg"), Photo("mei_Kodak_Z1012_IS.jpg")};
  Add(files);
  // Escape before a run is forgotten when the run starts.
  QTest::keyClick(FWindow->ListView(), Qt::Key_Escape);
  bool lockedDuringRun = false;
  // Runs when the first file starts, while its write is still in progress; it records the locks,
  // tries to edit, and presses Escape during the run.
  QObject::connect(FWindow->Batch(), &BatchController::FileStarted, FWindow.get(), [&](int index) {
    if (index != 0) return;
    lockedDuringRun = !FWindow->findChild<QAction*>("acAddFiles")->isEnabled() &&
                      !FWindow->findChild<QAction*>("acConvertAll")->isEnabled() &&
                      !FWindow->Recipe()->isEnabled();
    // The quality edit box does not open either.
    QTest::mouseClick(FWindow->findChild<QLabel*>("labJpgQual"), Qt::LeftButton);
    lockedDuringRun = lockedDuringRun && !FWindow->findChild<QSpinBox*>("dfJPGQual")->isVisible();
    FWindow->ListView()->selectAll();
    QTest::keyClick(FWindow->ListView(), Qt::Key_Delete);  // refused
    QTest::keyClick(FWindow->ListView(), Qt::Key_Escape);
  });
  ConvertAll();
  ASSERT_TRUE(WaitForRun());
  EXPECT_TRUE(lockedDuringRun);
  // "Aborted" with one file: the file in hand was still finished, the later two were not begun.
  EXPECT_EQ(FinalMessage(), "Aborted\n1 File(s) converted");
  EXPECT_TRUE(fs::exists(Target(files[0])));
  EXPECT_FALSE(fs::exists(Target(files[1])));
  EXPECT_FALSE(fs::exists(Target(files[2])));
  EXPECT_EQ(FWindow->ListModel()->rowCount(), 3);
  EXPECT_TRUE(FWindow->Recipe()->isEnabled());
}

TEST_F(BatchRunTest, ClosingDuringARunFinishesTheFileInHandThenCloses) {
  WriteSettings("[Main]\nLanguage=english\n" + DestinationSection());
  Open();
  const std::vector<std::string> files = {Photo("mei_Nexus_4.jpg"),
                                          Photo("mei_Canon_EOS_1000D.jpg")};
  Add(files);
  QObject::connect(FWindow->Batch(), &BatchController::FileStarted, FWindow.get(), [&](int index) {
    // Closing is asked for while the first file is being written.
    if (index == 0) FWindow->close();
  });
  ConvertAll();
  // The run is first seen to start, so the wait for its end cannot pass before it began.
  ASSERT_TRUE(WaitUntil([&] { return FWindow->Batch()->Running(); }, 5000));
  ASSERT_TRUE(WaitForRun());
  ASSERT_TRUE(WaitUntil([&] { return !FWindow->isVisible(); }, 5000));
  EXPECT_TRUE(fs::exists(Target(files[0])));
  EXPECT_FALSE(fs::exists(Target(files[1])));
  EXPECT_EQ(OpenBox("infoBox"), nullptr);
  // The settings were saved on the way out.
  EXPECT_TRUE(TIniFile(FHome.File("Quillfen.ini")).ReadString("MainFormPos", "Width", "").size() >
              0);
}

TEST_F(BatchRunTest, ViewFollowsTheRunAndKeepsTheLastWrittenPicture) {
  WriteSettings("[Main]\nLanguage=english\n" + DestinationSection());
  Open();
  const std::vector<std::string> files = Small();
  Add(files);
  ClickRow(0);
  ASSERT_TRUE(WaitForPreview());
  ConvertAll();
  ASSERT_TRUE(WaitForRun());
  const TBitmap32 last = Decoded(Target(files[2]));
  const QSize lastSize(last.Width(), last.Height());  // 100 x 72, the clicked row is 100 x 68
  // The view follows the run and ends on the last written file rather than the clicked row.
  ASSERT_TRUE(WaitUntil([&] { return FWindow->View()->Image().size() == lastSize; }, 5000));
  EXPECT_EQ(FWindow->View()->Image().pixel(5, 5) & 0xFFFFFFu, last.Pixel(5, 5) & 0xFFFFFFu);
  EXPECT_EQ(FWindow->ListView()->SelectedRows(), std::vector<int>{0});  // selection untouched
  // A click afterwards shows the row again.
  CloseBoxes();
  ClickRow(0);
  ASSERT_TRUE(WaitForPreview());
  // 100 x 68 is the clicked row's own size, different from the last written picture's.
  EXPECT_EQ(FWindow->View()->Image().size(), QSize(100, 68));
}

TEST_F(BatchRunTest, EmptyListFinishesWithNoFiles) {
  WriteSettings("[Main]\nLanguage=english\n" + DestinationSection());
  Open();
  ConvertAll();
  ASSERT_TRUE(WaitForRun());
  EXPECT_EQ(FinalMessage(), "Finished\n0 File(s) converted");
  // With no files the output folder is never created.
  EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(BatchRunTest, AutoOneConvertsTheCommandLineFilesSilentlyAndCloses) {
  WriteSettings("[Main]\nLanguage=english\n" + DestinationSection());
  const std::vector<std::string> files = Small();
  // "/Auto=1" after the files runs at once and closes the window when done, without a final
  // message.
  Open({files[0], files[1], "/Auto=1"});
  ASSERT_TRUE(WaitUntil([this] { return !FWindow->isVisible(); }));
  EXPECT_TRUE(fs::exists(Target(files[0])));
  EXPECT_TRUE(fs::exists(Target(files[1])));
  EXPECT_EQ(OpenBox("infoBox"), nullptr);
}

TEST_F(BatchRunTest, AutoRunThatFailsStaysOpenWithTheError) {
  WriteSettings("[Main]\nLanguage=english\n" + DestinationSection());
  // The second file does not exist, so the run fails after writing the first.
  Open({TestData("exif/Canon_40D.jpg"), FHome.File("missing.jpg"), "/Auto=1"});
  ASSERT_TRUE(WaitUntil([this] { return OpenBox("errorBox") != nullptr; }));
  EXPECT_TRUE(FWindow->isVisible());
  EXPECT_TRUE(fs::exists(Target(TestData("exif/Canon_40D.jpg"))));
}

TEST_F(BatchRunTest, OtherAutoValuesStartNormally) {
  // None of these values starts a run: the window stays open and idle with its one file listed.
  for (const char* value : {"/Auto=yes", "/Auto=01", "/auto=0"}) {
    WriteSettings("[Main]\nLanguage=english\n" + DestinationSection());
    Open({Small()[0], value});
    // 200 ms gives a run that would wrongly start the time to do so.
    QTest::qWait(200);
    EXPECT_TRUE(FWindow->isVisible()) << value;
    EXPECT_FALSE(FWindow->Batch()->Running()) << value;
    EXPECT_EQ(FWindow->ListModel()->rowCount(), 1) << value;
    // Each round closes its window before the next round opens a new one.
    CloseWindow();
    EXPECT_FALSE(fs::exists(Out())) << value;
  }
}

}  // namespace
}  // namespace quillfen::ui::test
