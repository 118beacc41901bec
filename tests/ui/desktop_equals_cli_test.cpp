// What a user sets in the option windows is what the command line runs with the same
// settings file: the desktop program's own output and quillfen-cli's are the same bytes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <filesystem>

#include "ui/batch/batch_controller.h"
#include "ui/options/convert_options_dialog.h"
#include "ui/options/frame_options_window.h"
#include "ui/options/text_options_window.h"
#include "ui/widgets/decimal_edit.h"
#include "ui_test_support.h"

namespace quillfen::test {
namespace {

TEST(DesktopEqualsCli, FrameCaptionAndNamingSetInTheWindowsConvertAlike) {
  const std::string source = TestData("exif/kodak-dc210.jpg");
  ProgramFixture program(
      "[Main]\nResize=1\nResizeWidth=400\nResizeHeight=300\nReduce=1\n"
      "ReduceToKB=40\nLanguage=english\n");
  ui::MainWindow& window = program.Window();
  const std::string desktopOut = program.Home().File("desktop");
  const std::string cliOut = program.Home().File("cli");

  window.OpenFrameOptions();  // ticks "Draw Frame"
  ui::FrameOptionsWindow* frame = window.FrameOptions();
  Child<QSlider>(frame, "gaugeTransBig")->setValue(230);
  auto* bottom = Child<ui::DecimalEdit>(frame, "dfBottomBig");
  bottom->selectAll();
  QTest::keyClicks(bottom, QStringLiteral("9"));
  Child<QAbstractButton>(frame, "rbPixel")->click();
  Child<QAbstractButton>(frame, "cbFrameInside")->click();
  QTest::keyClick(frame, Qt::Key_Escape);

  window.OpenTextOptions();  // ticks "Draw Text"
  ui::TextOptionsWindow* text = window.TextOptions();
  Child<QPlainTextEdit>(text, "memText")
      ->setPlainText(QStringLiteral("Quillfen\nfrom the desktop"));
  Child<QAbstractButton>(text, "pbStyleItalic")->click();
  Child<QAbstractButton>(text, "pbCenter")->click();
  Child<QAbstractButton>(text, "pbTop")->click();
  QTest::keyClick(text, Qt::Key_Escape);

  window.AddFiles({QString::fromStdString(source)});
  AnswerNextDialog<ui::ConvertOptionsDialog>([&](ui::ConvertOptionsDialog* d) {
    Child<QLineEdit>(d, "dfDestDir")->setText(QString::fromStdString(desktopOut));
    Child<QLineEdit>(d, "dfPrefix")->setText(QStringLiteral("web_"));
    Child<QLineEdit>(d, "dfSuffix")->setText(QStringLiteral(" small"));
    Child<QAbstractButton>(d, "pbStart")->click();
  });
  QSignalSpy finished(window.Batch(), &ui::BatchController::RunFinished);
  window.ConvertAll();
  ASSERT_TRUE(finished.wait(60000));
  program.Close();

  const std::string name = "/web_kodak-dc210 small.jpg";
  ASSERT_TRUE(std::filesystem::exists(desktopOut + name));
  const CommandResult cli =
      RunCommand("QUILLFEN_HOME=" + ShellQuote(program.Home().Path().string()) + " " +
                 ShellQuote(QUILLFEN_CLI_PATH) + " convert --out-dir " + ShellQuote(cliOut) + " " +
                 ShellQuote(source));
  ASSERT_EQ(cli.ExitCode, 0) << cli.Output;
  const std::string desktopBytes = ReadFile(desktopOut + name);
  EXPECT_EQ(desktopBytes.size(), ReadFile(cliOut + name).size());
  EXPECT_TRUE(desktopBytes == ReadFile(cliOut + name)) << "the two outputs differ";
  EXPECT_LE(desktopBytes.size(), 40u * 1024u);
  // The windows' choices are in the file: with the frame outside, the 3, 3, 3, 9 pixel bands
  // take their room from the 400 x 300 box, and the 4:3 picture fits into what is left.
  const TBitmap32 decoded = DecodeWithImageMagick(desktopOut + name);
  EXPECT_EQ(decoded.Width(), 384 + 6);
  EXPECT_EQ(decoded.Height(), 288 + 12);
}

}  // namespace
}  // namespace quillfen::test
