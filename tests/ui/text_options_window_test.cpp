// The text options window against the real main window and engine: what it stores and shows,
// the redraw timer, Escape, and fonts the system does not have.
#include "ui/options/text_options_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "i18n/language_switch.h"
#include "settings/ini_file.h"
#include "ui/options/frame_options_window.h"
#include "ui/preview/decoration_preview.h"
#include "ui/preview/image_view.h"
#include "ui_test_support.h"

namespace quillfen::test {
namespace {

using ui::TextOptionsWindow;

// A button that is missing counts as up; Child has already failed the test in that case.
bool Down(QWidget* window, const char* name) {
  auto* button = Child<QToolButton>(window, name);
  return button && button->isChecked();
}

TEST(TextOptionsStored, LettersAndLinesRoundTripThroughTheSettingsFile) {
  struct Case {
    const char* stored;       // TextMain lines as a file holds them
    const char* downButtons;  // buttons expected down, separated by blanks
    const char* memo;
    int size;
    const char* written;  // TextMain lines expected after saving
  };
  const Case cases[] = {
      {"Text=Summer#CR2006\nFontStyle=BU\nAlign=CT\nSmooth=1\nFontSize=100\n",
       "pbStyleBold pbStyleUnder pbCenter pbTop", "Summer\n2006", 12,
       "Text=Summer#CR2006\nFontSize=12\nFontStyle=BU\nAlign=CT\nSmooth=4\n"},
      {"FontStyle=xIx\nAlign=RB\nSmooth=0\nFontSize=abc\n", "pbStyleItalic pbRight pbBottom", "",
       10, "FontStyle=I\nAlign=RB\nSmooth=0\nFontSize=10\n"},
      // No horizontal letter: the left button stays down, as it was.
      {"Align=T\nFontSize=72\n", "pbLeft pbTop", "", 72, "Align=LT\nFontSize=72\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case gets its own program folder, with only these TextMain lines stored.
    ProgramFixture program(std::string("[TextMain]\n") + c.stored);
    TextOptionsWindow* window = program.Window().TextOptions();
    // An empty list of names splits into one empty string, which matches no button, so every
    // button is expected up.
    const QStringList down = QString::fromLatin1(c.downButtons).split(QLatin1Char(' '));
    for (const char* name : {"pbStyleBold", "pbStyleItalic", "pbStyleUnder", "pbLeft", "pbCenter",
                             "pbRight", "pbTop", "pbBottom"})
      EXPECT_EQ(Down(window, name), down.contains(QLatin1String(name))) << name;
    EXPECT_EQ(Child<QPlainTextEdit>(window, "memText")->toPlainText(), QString::fromUtf8(c.memo));
    EXPECT_EQ(Child<QComboBox>(window, "cmbSize")->currentText().toInt(), c.size);
    EXPECT_EQ(program.Window().Settings().Recipe.Text.FontSize, c.size);
    // Settings are written only when the window closes, so the file is read after Close.
    program.Close();
    const TIniFile ini(program.Ini());
    for (const QString& line : QString::fromLatin1(c.written).split('\n', Qt::SkipEmptyParts)) {
      // The "?" default makes a key that was not written fail the comparison.
      const QStringList kv = line.split('=');
      EXPECT_EQ(ini.ReadString("TextMain", kv[0].toStdString(), "?"), kv[1].toStdString());
    }
  }
}

TEST(TextOptionsWindowTest, EditsRedrawTheCaptionOnceAndEscapeInTheMemoCloses) {
  ProgramFixture program("[Main]\nText=0\n[TextMain]\nText=Hello\nFontSize=20\n");
  TextOptionsWindow* window = program.Window().TextOptions();
  // A picture has to be shown, or a redraw would leave nothing in the view to compare.
  ASSERT_TRUE(program.ShowPicture(TestData("exif/kodak-dc210.jpg")));
  const QImage plain = program.Window().View()->Image();
  window->show();
  // Created after show(), so only the edits below are counted.
  QSignalSpy redraws(window, &TextOptionsWindow::RedrawRequested);
  auto* memo = Child<QPlainTextEdit>(window, "memText");
  memo->setFocus();
  memo->moveCursor(QTextCursor::End);
  // Together with the bold button below, there are five changes, none of them followed by a wait.
  QTest::keyClicks(memo, QStringLiteral(" you"));  // four edits in quick succession
  QTest::keyClick(Child<QToolButton>(window, "pbStyleBold"), Qt::Key_Space);
  // Nothing is emitted right away: the redraw waits on a timer.
  EXPECT_EQ(redraws.count(), 0);
  ASSERT_TRUE(redraws.wait(3000));
  // After the first redraw, another 700 ms passes without a second one, so the five edits are
  // merged into one redraw.
  QTest::qWait(700);
  EXPECT_EQ(redraws.count(), 1);
  // The caption shows although "Draw Text" is off: the redraw does not look at it.
  EXPECT_NE(program.Window().View()->Image(), plain);
  EXPECT_EQ(program.Window().Settings().Recipe.Text.Text, "Hello you");
  EXPECT_TRUE(program.Window().Settings().Recipe.Text.FontStyle.Bold);

  memo->setFocus();
  // Escape typed into the memo closes the window and does not become part of the text, which stays
  // "Hello you".
  QTest::keyClick(memo, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  program.Close();
  const TIniFile ini(program.Ini());
  EXPECT_EQ(ini.ReadString("TextMain", "Text", ""), "Hello you");
  // With only bold on, the style is stored as the single letter B.
  EXPECT_EQ(ini.ReadString("TextMain", "FontStyle", ""), "B");
}

TEST(TextOptionsWindowTest, MissingFontStaysChosenMarkedAndDrawnWithTheFallback) {
  ProgramFixture program(
      "[TextMain]\nText=Hi\nFontName=No Such Font Family\nShadowColor=-1\nShadowBlur=7\n");
  TextOptionsWindow* window = program.Window().TextOptions();
  auto* fonts = Child<QComboBox>(window, "cmbFont");
  EXPECT_EQ(fonts->currentText(), QStringLiteral("No Such Font Family"));
  // A non-null icon on the chosen entry marks a family the system lacks; compare the default Arial
  // below, which has none.
  EXPECT_FALSE(fonts->itemIcon(fonts->currentIndex()).isNull());
  // Installed families are still offered next to the missing one.
  EXPECT_EQ(fonts->findText(QStringLiteral("DejaVu Sans")) >= 0, true);
  // The hidden blur slider keeps its value.
  EXPECT_FALSE(Child<QSlider>(window, "gaugeBlurRadius")->isVisibleTo(window));
  EXPECT_EQ(Child<QSlider>(window, "gaugeBlurRadius")->value(), 7);
  ASSERT_TRUE(program.ShowPicture(TestData("exif/Canon_40D.jpg")));
  const QImage before = program.Window().View()->Image();
  // One click on the update button gives exactly one redraw, drawn with a fallback font because
  // the named family is missing.
  QTest::mouseClick(Child<QPushButton>(window, "pbUpdatePreview"), Qt::LeftButton);
  EXPECT_EQ(program.Window().Decorations()->RedrawCount(), 1);
  EXPECT_NE(program.Window().View()->Image(), before);
  program.Close();
  const TIniFile ini(program.Ini());
  // The missing family name, the hidden blur and the -1 colour are all written back unchanged.
  EXPECT_EQ(ini.ReadString("TextMain", "FontName", ""), "No Such Font Family");
  EXPECT_EQ(ini.ReadInteger("TextMain", "ShadowBlur", 0), 7);
  EXPECT_EQ(ini.ReadInteger("TextMain", "ShadowColor", 0), -1);
}

}  // namespace
}  // namespace quillfen::test

namespace quillfen::test {
namespace {

/// The names of the named controls Tab reaches from the window's first control, in order.
QStringList TabChain(QWidget* window) {
  // The walk starts at the control after the window and follows the focus chain. It keeps only
  // controls that belong to this window, take Tab focus, are visible and carry a name that is not
  // one of Qt's own qt_ names.
  QStringList names;
  QWidget* first = window->nextInFocusChain();
  for (QWidget* w = first; w && w != window; w = w->nextInFocusChain()) {
    if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) &&
        !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
      names << w->objectName();
    // Stops when the chain wraps back to the first control, in case it never passes through the
    // window itself.
    if (w->nextInFocusChain() == first) break;
  }
  return names;
}

TEST(OptionWindowsKeyboard, TabReachesEveryControlInReadingOrderAndTranslationsFollow) {
  ProgramFixture program;
  ui::MainWindow& window = program.Window();
  const QStringList text = TabChain(window.TextOptions());
  EXPECT_EQ(text.mid(0, 4), (QStringList{"memText", "cmbFont", "cmbSize", "pbStyleBold"}));
  // The chain ends with the smoothing box, the update button and Close.
  EXPECT_EQ(text.mid(text.size() - 3), (QStringList{"cbSmooth", "pbUpdatePreview", "pbClose"}));
  // The hidden blur slider is not reachable by Tab.
  EXPECT_FALSE(text.contains(QStringLiteral("gaugeBlurRadius")));
  const QStringList frame = TabChain(window.FrameOptions());
  // The frame options window has 22 named, Tab-reachable controls, from cbFrameInside to pbClose.
  EXPECT_EQ(frame.size(), 22);
  EXPECT_EQ(frame.front(), QStringLiteral("cbFrameInside"));
  EXPECT_EQ(frame.back(), QStringLiteral("pbClose"));
  // The default "Arial" is found through the system's font aliases: not marked missing.
  auto* fonts = Child<QComboBox>(window.TextOptions(), "cmbFont");
  EXPECT_EQ(fonts->currentText(), QStringLiteral("Arial"));
  EXPECT_TRUE(fonts->itemIcon(fonts->currentIndex()).isNull());
  // After switching to german, the title is translated and the bold button still has a tooltip.
  ASSERT_TRUE(window.Languages().miLngSelected("german"));
  EXPECT_EQ(window.TextOptions()->windowTitle(), QStringLiteral("Textoptionen"));
  EXPECT_EQ(Child<QToolButton>(window.TextOptions(), "pbStyleBold")->toolTip().isEmpty(), false);
}

}  // namespace
}  // namespace quillfen::test
