// The frame options window against the real main window and engine: the redraw timer, the
// colour swatches, the inside switch, Escape, and the values stored and shown.
#include "ui/options/frame_options_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "i18n/language_switch.h"
#include "settings/ini_file.h"
#include "ui/preview/decoration_preview.h"
#include "ui/preview/image_view.h"
#include "ui/widgets/color_swatch.h"
#include "ui/widgets/decimal_edit.h"
#include "ui/widgets/mnemonics.h"
#include "ui_test_support.h"

namespace quillfen::test {
namespace {

using ui::ColorSwatch;
using ui::DecimalEdit;
using ui::FrameOptionsWindow;

// Stored as a 32-bit value, -16777216 is 0xFF000000, opaque black. Top 0.333 is read with two
// places as 0.33. Only the big frame is on, measured in pixels and drawn inside the picture.
const char* const kFrameIni =
    "[Main]\nFrame=1\n"
    "[FrameMain]\nInside=1\nBigFrame=1\nSmallFrame=0\nTransValue=128\nInPixel=1\nInPercent=0\n"
    "[Frame0]\nColor=-16777216\nTop=0.333\nLeft=4\nRight=4\nBottom=4\n";

class FrameOptionsTest : public ::testing::Test {
 protected:
  ProgramFixture program{kFrameIni};
  // Taken from the running main window, so the options act on the live settings and the live
  // preview.
  FrameOptionsWindow* window = program.Window().FrameOptions();
};

TEST_F(FrameOptionsTest, BurstOfSliderMovesRedrawsOnceHalfASecondAfterTheLast) {
  ASSERT_TRUE(program.ShowPicture(TestData("exif/kodak-dc210.jpg")));
  program.Window().OpenFrameOptions();
  const QImage before = program.Window().View()->Image();
  QSignalSpy redraws(window, &FrameOptionsWindow::RedrawRequested);
  auto* slider = Child<QSlider>(window, "gaugeTransBig");
  QElapsedTimer sinceLast;
  // Three moves 100 ms apart. The setting follows each one at once, but no redraw fires during the
  // burst.
  for (int value : {200, 230, 255}) {
    QTest::qWait(100);
    slider->setValue(value);
    sinceLast.start();
  }
  EXPECT_EQ(redraws.count(), 0);
  EXPECT_EQ(program.Window().Settings().Recipe.Frame.TransValue, 255);
  // The single redraw comes at least 500 ms after the last move.
  ASSERT_TRUE(redraws.wait(3000));
  EXPECT_GE(sinceLast.elapsed(), 500);
  // A further 700 ms without a second redraw shows that the burst was folded into one.
  QTest::qWait(700);
  EXPECT_EQ(redraws.count(), 1);
  EXPECT_EQ(program.Window().Decorations()->RedrawCount(), 1);
  EXPECT_NE(program.Window().View()->Image(), before) << "the opaque band shows at once";
}

TEST_F(FrameOptionsTest, QuickRedrawShowsWhatAFreshRenderShows) {
  // The quick redraw repaints the frame over the kept picture, reusing the layers of the
  // same size; the band it clears and redraws must leave exactly what a new render shows.
  ASSERT_TRUE(program.ShowPicture(TestData("exif/kodak-dc210.jpg")));
  const QImage before = program.Window().View()->Image();
  // A copy is changed here, so the quick redraw below draws from settings the window does not hold
  // yet.
  TFrameSettings frame = program.Window().Settings().Recipe.Frame;
  frame.TransValue = 255;
  frame.BigColor = 0xFF2080C0u;
  program.Window().Decorations()->RedrawFrame(frame);
  const QImage redrawn = program.Window().View()->Image();
  EXPECT_NE(redrawn, before);
  // Storing the same settings and rendering afresh must give exactly the quickly redrawn image.
  program.Window().Settings().Recipe.Frame = frame;
  program.Window().RefreshPreview();
  ASSERT_TRUE(WaitForPreview(program.Window()));
  EXPECT_EQ(program.Window().View()->Image(), redrawn);
}

TEST_F(FrameOptionsTest, CancelledColourDialogChangesNothingAndPickingSmallLeavesBig) {
  auto* big = Child<ColorSwatch>(window, "imgBigColor");
  auto* small = Child<ColorSwatch>(window, "imgSmallColor");
  // A reference to the live settings, so it sees every change the swatches make.
  const TFrameSettings& frame = program.Window().Settings().Recipe.Frame;
  window->show();

  AnswerNextDialog<QColorDialog>([](QColorDialog* d) {
    d->setCurrentColor(QColor(0x12, 0x34, 0x56));
    d->reject();
  });
  QTest::mouseClick(big, Qt::LeftButton);
  // The cancelled pick leaves the stored black, and the redraw timer is not started.
  EXPECT_EQ(frame.BigColor, 0xFF000000u);
  EXPECT_EQ(big->Color(), 0xFF000000u);
  EXPECT_FALSE(window->RedrawTimer()->isActive());

  QColor preset;
  AnswerNextDialog<QColorDialog>([&preset](QColorDialog* d) {
    preset = d->currentColor();
    d->setCurrentColor(QColor(0x12, 0x34, 0x56, 40));  // a picked colour is made opaque
    d->accept();
  });
  QTest::mouseClick(small, Qt::LeftButton);
  // The small swatch's dialog opens preset to white.
  EXPECT_EQ(preset, QColor(Qt::white));
  // Alpha 40 is replaced by full opacity: 0x12, 0x34, 0x56 is stored as 0xFF123456. The big colour
  // stays black.
  EXPECT_EQ(frame.SmallColor, 0xFF123456u);
  EXPECT_EQ(small->Color(), 0xFF123456u);
  EXPECT_EQ(frame.BigColor, 0xFF000000u);
  EXPECT_TRUE(window->RedrawTimer()->isActive());
}

TEST_F(FrameOptionsTest, InsideSwitchRendersAtOnceWithoutTheTimer) {
  ASSERT_TRUE(program.ShowPicture(TestData("exif/Canon_40D.jpg")));
  const QSize insideSize = program.Window().View()->Image().size();
  const int requests = program.Window().Preview()->RequestCount();
  window->show();
  auto* inside = Child<QCheckBox>(window, "cbFrameInside");
  // Switching off "inside" asks for a render at once (one more request) instead of starting the
  // redraw timer.
  QTest::mouseClick(inside, Qt::LeftButton, {}, QPoint(6, inside->height() / 2));
  EXPECT_EQ(program.Window().Preview()->RequestCount(), requests + 1);
  EXPECT_FALSE(window->RedrawTimer()->isActive());
  ASSERT_TRUE(WaitForPreview(program.Window()));
  // Outside: the canvas grows by the 4-pixel bands (0.33 pixels of the top one count as 0).
  EXPECT_EQ(program.Window().View()->Image().size(), insideSize + QSize(8, 4));
}

TEST_F(FrameOptionsTest, EscapeHidesAndKeepsEditsWhichAreStoredAtExit) {
  window->show();
  auto* top = Child<DecimalEdit>(window, "dfTopBig");
  top->setFocus();
  top->selectAll();
  // Types in the user's decimal separator, the one the edit reads.
  QTest::keyClicks(top, QStringLiteral("7") + QLatin1Char(TNumberFormat::User().DecimalSeparator) +
                            QStringLiteral("5"));
  // Escape hides the window but keeps the 7.5 in the live settings. It reaches the file only when
  // the program closes.
  QTest::keyClick(top, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_DOUBLE_EQ(program.Window().Settings().Recipe.Frame.BigTop, 7.5);
  program.Close();
  EXPECT_DOUBLE_EQ(TIniFile(program.Ini()).ReadFloat("Frame0", "Top", 0), 7.5);
}

TEST_F(FrameOptionsTest, StoredDecimalsShowAndCountWithTwoPlaces) {
  auto* top = Child<DecimalEdit>(window, "dfTopBig");
  // The stored 0.333 is shown with two places and counts as 0.33. It is written back as 0.33.
  EXPECT_EQ(top->text(), QStringLiteral("0") + QLatin1Char(TNumberFormat::User().DecimalSeparator) +
                             QStringLiteral("33"));
  EXPECT_DOUBLE_EQ(program.Window().Settings().Recipe.Frame.BigTop, 0.33);
  EXPECT_TRUE(Child<QRadioButton>(window, "rbPixel")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(window, "cbSmallFrame")->isChecked());
  program.Close();
  EXPECT_DOUBLE_EQ(TIniFile(program.Ini()).ReadFloat("Frame0", "Top", 0), 0.33);
}

// TransValue 999 shows as 255 and -5 as 0, and blur 40 as kMaxFrameBlur. Colour 99999999999 shows
// as opaque black. Top "abc" gives 3.
TEST(FrameOptionsBadInput, OutOfRangeValuesShowAsTheEngineReadsThem) {
  ProgramFixture program(
      "[FrameMain]\nTransValue=999\nTransValueSmall=-5\nBlurValue=40\nInPixel=0\nInPercent=0\n"
      "[Frame0]\nColor=99999999999\nTop=abc\n[Frame1]\nColor=-1\n");
  FrameOptionsWindow* window = program.Window().FrameOptions();
  EXPECT_EQ(Child<QSlider>(window, "gaugeTransBig")->value(), 255);
  EXPECT_EQ(Child<QSlider>(window, "GaugeTransSmall")->value(), 0);
  EXPECT_EQ(Child<QSlider>(window, "gaugeBlurRadius")->value(), kMaxFrameBlur);
  EXPECT_EQ(Child<ColorSwatch>(window, "imgBigColor")->Color(), 0xFF000000u);
  EXPECT_DOUBLE_EQ(Child<DecimalEdit>(window, "dfTopBig")->Value(), 3);
  // Neither unit stored: neither is shown, and the settings keep it so.
  EXPECT_FALSE(Child<QRadioButton>(window, "rbPixel")->isChecked());
  EXPECT_FALSE(Child<QRadioButton>(window, "rbPercent")->isChecked());
  program.Close();
  const TIniFile ini(program.Ini());
  EXPECT_EQ(ini.ReadInteger("FrameMain", "TransValue", 0), 255);
  EXPECT_FALSE(ini.ReadBool("FrameMain", "InPixel", true));
  EXPECT_FALSE(ini.ReadBool("FrameMain", "InPercent", true));
}

TEST_F(FrameOptionsTest, LanguageSwitchTranslatesAtOnceWithMnemonics) {
  auto* transSmall = Child<QLabel>(window, "labTransSm");
  // PlainCaption gives the text without its mnemonic marker; the check below shows that the & is
  // still in the raw text.
  EXPECT_EQ(ui::PlainCaption(transSmall), QStringLiteral("Transparency"));
  // The switch retitles the already open window at once.
  ASSERT_TRUE(program.Window().Languages().miLngSelected("german"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Rahmenoptionen"));
  EXPECT_EQ(ui::PlainCaption(transSmall), QStringLiteral("Deckkraft"));
  auto* inside = Child<QCheckBox>(window, "cbFrameInside");
  EXPECT_EQ(ui::PlainCaption(inside), QStringLiteral("Rahmen innerhalb des Bildes (beschneiden)"));
  EXPECT_TRUE(inside->text().contains(QLatin1Char('&')));
}

TEST_F(FrameOptionsTest, StoredPlaceIsRestored) {
  // FormPos holds width and height first: the window takes 520 x 430 from ApplyPlace. StorePlace
  // writes the width back unchanged.
  program.Window().Settings().Recipe.Frame.FormPos = {520, 430, 60, 70};
  window->ApplyPlace();
  window->show();
  EXPECT_EQ(window->size(), QSize(520, 430));
  window->StorePlace();
  EXPECT_EQ(program.Window().Settings().Recipe.Frame.FormPos.Width, 520);
}

}  // namespace
}  // namespace quillfen::test
