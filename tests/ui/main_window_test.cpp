// The main window's recipe controls, edit boxes, zoom, start-up and settings, driven as a
// user drives them, against the real engine.
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <filesystem>

#include "engine/all_settings.h"
#include "i18n/language_switch.h"
#include "settings/ini_file.h"
#include "settings/main_settings.h"
#include "ui/about/about_box.h"
#include "ui/list/file_list_model.h"
#include "ui/list/file_list_view.h"
#include "ui/main/recipe_panel.h"
#include "ui/main/result_bar.h"
#include "ui/preview/image_view.h"
#include "ui/preview/preview_controller.h"
#include "ui/preview/zoom_bar.h"
#include "ui/window_harness.h"

namespace quillfen::ui::test {
namespace {

using quillfen::test::TestData;

class MainWindowTest : public WindowTest {
 protected:
  template <class T>
  T* Find(const char* name) const {
    T* widget = FWindow->findChild<T*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  /// Lists a small photo, clicks it and waits for its preview.
  void ShowSmallPhoto() {
    Add({TestData("exif/nikon-e950.jpg")});
    // The last row is the one just added, so it is the one clicked even when the list already held
    // rows.
    ClickRow(FWindow->ListModel()->rowCount() - 1);
    ASSERT_TRUE(WaitForPreview());
    ASSERT_NE(FWindow->Preview()->LastResult(), nullptr);
  }
  /// Types into an edit box and leaves it by moving the focus to the file list.
  void TypeAndLeave(QAbstractSpinBox* box, const QString& text) {
    box->setFocus();
    // Selecting all first makes the typed text replace the old value instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, text);
    // Leaving the box is what makes the window take the typed value; the zero wait processes the
    // pending focus events so the value is taken before the caller checks it.
    FWindow->ListView()->setFocus();
    QTest::qWait(0);
  }
  /// Runs `act` on the modal about box once it is shown (polling, as the box's own loop runs).
  void WhenAboutBoxShows(std::function<void(AboutBox*)> act) {
    // ShowAbout runs the box's own modal loop and does not return while it is open, so the test
    // cannot act after the call; a timer, parented to the window, polls every 20 ms from inside
    // that loop instead.
    auto* poll = new QTimer(FWindow.get());
    QObject::connect(poll, &QTimer::timeout, [this, poll, act] {
      auto* box = FWindow->findChild<AboutBox*>();
      if (!box || !box->isVisible()) return;
      // Stopped before acting, so `act` runs once even if the box stays visible for a further
      // tick; deleteLater defers freeing the timer that is running this slot.
      poll->stop();
      poll->deleteLater();
      act(box);
    });
    poll->start(20);
  }
  QString SharpenLabel() const { return FWindow->findChild<QLabel*>("labSharpenVal")->text(); }
  /// A decimal written with a point as the sharpen label shows it: with the decimal separator
  /// of the user's locale (a comma in German).
  static QString UserDecimal(QString pointed) {
    // For example "1.50" becomes "1,50" where the user's decimal separator is a comma, and stays
    // "1.50" where it is a point.
    return pointed.replace(QLatin1Char('.'), QLatin1Char(TNumberFormat::User().DecimalSeparator));
  }
};

TEST_F(MainWindowTest, CommandLineListsFilesWithoutRenderingAndTakesIniSwitch) {
  quillfen::test::WriteFile(FHome.File("web.ini"), "[Main]\nLanguage=english\nSharpen=120\n");
  // The settings come from the file named by /Ini, found in the home folder; the file is listed
  // under the name given, and no render is asked for, so the result texts stay "..." and the view
  // stays empty.
  Open({"photo.jpg", "/Ini=web.ini", "/Auto=0"});
  ASSERT_EQ(FWindow->ListModel()->rowCount(), 1);
  EXPECT_EQ(FWindow->ListModel()->Caption(0), "photo.jpg");
  EXPECT_EQ(FWindow->Store().GetIniFileName(), FHome.File("web.ini"));
  EXPECT_EQ(FWindow->Recipe()->SharpenSlider()->value(), 120);  // read from web.ini
  EXPECT_EQ(Requests(), 0);
  EXPECT_EQ(FWindow->Results()->SizeText(), "...");
  EXPECT_EQ(FWindow->Results()->QualityText(), "...");
  EXPECT_TRUE(FWindow->View()->Image().isNull());
}

TEST_F(MainWindowTest, WidthAndHeightFromOneToFourBecomeFiveWhenLeft) {
  Open();
  auto* resize = Find<QCheckBox>("cbResize");
  auto* width = Find<QSpinBox>("dfWidth");
  // The size boxes are disabled until Resize is ticked, and ticking it moves the focus into the
  // width box.
  EXPECT_FALSE(width->isEnabled());
  resize->click();
  EXPECT_TRUE(width->isEnabled());
  EXPECT_TRUE(width->hasFocus());
  const struct {
    const char* typed;
    int kept;
  } cases[] = {{"3", 5}, {"1", 5}, {"4", 5}, {"0", 0}, {"-2", -2}, {"5", 5}, {"1200", 1200}};
  for (const char* name : {"dfWidth", "dfHeight"}) {
    auto* box = Find<QSpinBox>(name);
    for (const auto& c : cases) {
      TypeAndLeave(box, QLatin1String(c.typed));
      EXPECT_EQ(box->value(), c.kept) << name << " typed " << c.typed;
    }
  }
  EXPECT_EQ(Requests(), 0);  // size edits do not render
}

TEST_F(MainWindowTest, SharpenSliderRendersOnceHalfASecondAfterItStops) {
  Open();
  ShowSmallPhoto();
  const int before = Requests();
  QSlider* slider = FWindow->Recipe()->SharpenSlider();
  // Moved in steps of 10 every 20 ms, up to 150: the label follows each step at once (70 reads
  // "0.70" in the user's format), but no render may come while the slider keeps moving.
  for (int position = 10; position <= 150; position += 10) {
    slider->setValue(position);
    EXPECT_EQ(SharpenLabel(), UserDecimal(QString::number(position / 100.0, 'f', 2)));
    QTest::qWait(20);
  }
  EXPECT_EQ(SharpenLabel(), UserDecimal("1.50"));
  QElapsedTimer sinceStop;
  sinceStop.start();
  // The first render after the last move must come at least 450 ms later, and the 700 ms wait
  // after it shows that the fifteen moves gave only one render.
  ASSERT_TRUE(WaitUntil([&] { return Requests() > before; }, 5000));
  EXPECT_GE(sinceStop.elapsed(), 450);
  QTest::qWait(700);
  EXPECT_EQ(Requests(), before + 1);
  ASSERT_TRUE(WaitForPreview());
  EXPECT_EQ(FWindow->CurrentRecipe().Sharpen, 150);
}

TEST_F(MainWindowTest, SharpenEditBoxBringsValuesIntoRangeAndRendersAtOnce) {
  Open();
  ShowSmallPhoto();
  auto* label = Find<QLabel>("labSharpenVal");
  auto* box = Find<QDoubleSpinBox>("dfSharpen");
  // The box takes the decimal point of its own locale, which may differ from the user format the
  // label shows, so the typed case is built with the box's point.
  const QString point = box->locale().decimalPoint();
  const struct {
    QString typed;
    int position;
    QString label;
  } cases[] = {{"5", 300, "3.00"}, {"0" + point + "29", 29, "0.29"}, {"-1", 0, "0.00"}};
  for (const auto& c : cases) {
    const int before = Requests();
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_TRUE(box->isVisible());
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, c.typed);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(FWindow->Recipe()->SharpenSlider()->value(), c.position) << c.typed.toStdString();
    EXPECT_EQ(label->text(), UserDecimal(c.label));
    EXPECT_EQ(Requests(), before + 1) << "the edit box renders at once";
    // Each edit causes two renders: one at once from the box, one when the sharpen timer, also
    // started by the change, runs out.
    ASSERT_TRUE(WaitUntil([&] { return Requests() == before + 2; }, 5000))
        << "the restarted timer renders once more";
    ASSERT_TRUE(WaitForPreview());
  }
  // Opened again, the box shows the slider's value.
  FWindow->Recipe()->SharpenSlider()->setValue(300);
  QTest::mouseClick(label, Qt::LeftButton);
  // 300 on the slider reads as 3.00, written with the box's decimal point.
  EXPECT_EQ(box->text(), "3" + point + "00");
}

TEST_F(MainWindowTest, SharpenEditBoxLeftUnchangedRendersNothingAndStaysOpen) {
  Open();
  ShowSmallPhoto();
  const int before = Requests();
  auto* box = Find<QDoubleSpinBox>("dfSharpen");
  QTest::mouseClick(Find<QLabel>("labSharpenVal"), Qt::LeftButton);
  ASSERT_TRUE(box->hasFocus());
  FWindow->ListView()->setFocus();  // a click elsewhere
  // 600 ms outlasts the roughly half-second delay measured above, so a render started by leaving
  // the box would have been counted.
  QTest::qWait(600);
  EXPECT_EQ(Requests(), before);
  EXPECT_TRUE(box->isVisible());
  // Enter without a change hides the box and still renders nothing.
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  QTest::qWait(600);
  EXPECT_EQ(Requests(), before);
}

TEST_F(MainWindowTest, QualityEditBoxFixesTheQualityAndEndsTheSearch) {
  WriteSettings("[Main]\nLanguage=english\nReduce=1\nReduceToKB=40\n");
  Open();
  auto* reduce = Find<QCheckBox>("cbReduce");
  ASSERT_TRUE(reduce->isChecked());
  ShowSmallPhoto();
  auto* label = Find<QLabel>("labJpgQual");
  auto* box = Find<QSpinBox>("dfJPGQual");
  const struct {
    const char* typed;
    int quality;
  } cases[] = {{"150", 100}, {"0", 1}, {"-7", 1}, {"55", 55}};
  for (const auto& c : cases) {
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, QLatin1String(c.typed));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(reduce->isChecked());
    EXPECT_FALSE(Find<QSpinBox>("dfSizeKB")->isEnabled());
    ASSERT_TRUE(WaitForPreview());
    EXPECT_EQ(FWindow->Preview()->LastResult()->Quality, c.quality) << c.typed;
    EXPECT_EQ(label->text(), QString::number(c.quality) + "%");
  }
}

TEST_F(MainWindowTest, ZoomFollowsTheSliderKeepsAcrossRendersAndRightClickResets) {
  Open();
  ShowSmallPhoto();
  QSlider* slider = FWindow->Zoom()->Slider();
  slider->setValue(50);
  // The slider sets a power of ten: value 50 gives 10^0.5, about 3.16, -100 gives 0.1, and 0 gives
  // 1.
  EXPECT_DOUBLE_EQ(FWindow->View()->Scale(), std::pow(10.0, 0.5));
  slider->setValue(-100);
  EXPECT_DOUBLE_EQ(FWindow->View()->Scale(), 0.1);
  FWindow->Recipe()->SharpenSlider()->setValue(40);  // a new render keeps the scale
  // Waiting until the sharpen timer has run out first means the preview waited for below is the
  // new render, not the one already shown.
  ASSERT_TRUE(WaitUntil([&] { return !FWindow->Recipe()->SharpenTimer()->isActive(); }));
  ASSERT_TRUE(WaitForPreview());
  EXPECT_DOUBLE_EQ(FWindow->View()->Scale(), 0.1);
  // A right click anywhere on the slider, here 5 pixels from its left end, puts it back to 0,
  // which is scale 1.
  QTest::mouseClick(slider, Qt::RightButton, Qt::NoModifier, QPoint(5, slider->height() / 2));
  EXPECT_EQ(slider->value(), 0);
  EXPECT_DOUBLE_EQ(FWindow->View()->Scale(), 1.0);
}

TEST_F(MainWindowTest, TextOptionsButtonTicksDrawTextAndRendersWithTheCaption) {
  Open();
  auto* text = Find<QCheckBox>("cbText");
  auto* button = Find<QToolButton>("pbTextOptions");
  // No row selected: only the box changes.
  QTest::mouseClick(button, Qt::LeftButton);
  // With no row selected the button only ticks the box and asks for no render; the box is unticked
  // again before the photo is shown.
  EXPECT_TRUE(text->isChecked());
  EXPECT_EQ(Requests(), 0);
  text->setChecked(false);

  ShowSmallPhoto();
  const int before = Requests();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(text->isChecked());
  // With a photo shown the same press asks for exactly one render, and its result must be
  // rendered, not an error.
  EXPECT_EQ(Requests(), before + 1);
  ASSERT_TRUE(WaitForPreview());
  EXPECT_TRUE(FWindow->Preview()->LastResult()->Rendered);
  // Pressed again while ticked: no second render.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(Requests(), before + 1);
}

TEST_F(MainWindowTest, EscapeWithoutARunChangesNothing) {
  Open();
  ShowSmallPhoto();
  const int before = Requests();
  const QString size = FWindow->Results()->SizeText();
  // Escape goes both to the file list and to a recipe edit box; with nothing running neither may
  // render, drop the row, change the size text or open an info box.
  QTest::keyClick(FWindow->ListView(), Qt::Key_Escape);
  QTest::keyClick(Find<QSpinBox>("dfSizeKB"), Qt::Key_Escape);
  EXPECT_EQ(Requests(), before);
  EXPECT_EQ(FWindow->Results()->SizeText(), size);
  EXPECT_EQ(FWindow->ListModel()->rowCount(), 1);
  EXPECT_EQ(OpenBox("infoBox"), nullptr);
}

TEST_F(MainWindowTest, RecipeAndPlaceSurviveARestartInTheFileTheCommandLineReads) {
  Open();
  Find<QCheckBox>("cbResize")->click();
  TypeAndLeave(Find<QSpinBox>("dfWidth"), "640");
  // Stored as 5, following the 1..4 rule of the size boxes.
  TypeAndLeave(Find<QSpinBox>("dfHeight"), "3");
  FWindow->Recipe()->SharpenSlider()->setValue(75);
  Find<QCheckBox>("cbReduce")->click();
  TypeAndLeave(Find<QSpinBox>("dfSizeKB"), "150");
  // The EXIF box is ticked by default, so this click unticks it; the frame is set directly, while
  // Text stays as it was at start.
  Find<QCheckBox>("cbExif")->click();
  Find<QCheckBox>("cbFrame")->setChecked(true);
  FWindow->resize(760, 560);  // the offscreen screen is 800 x 600
  FWindow->move(20, 10);
  CloseWindow();

  // What the command line's batch run reads from the same file.
  TAllSettings stored;
  LoadAllSettings(FHome.File("Quillfen.ini"), stored);
  const TRenderSettings& r = stored.Recipe.Render;
  EXPECT_TRUE(r.Resize);
  EXPECT_EQ(r.ResizeWidth, 640);
  // The 3 typed above, stored after the box raised it to 5.
  EXPECT_EQ(r.ResizeHeight, 5);
  EXPECT_EQ(r.Sharpen, 75);
  EXPECT_TRUE(r.Reduce);
  EXPECT_EQ(r.ReduceToKB, 150);
  EXPECT_FALSE(r.Exif);
  EXPECT_TRUE(r.Frame);
  EXPECT_FALSE(r.Text);
  EXPECT_EQ(stored.MainPlace.Width, 760);
  EXPECT_EQ(stored.MainPlace.Height, 560);
  // The language is written too, though this test never chose one.
  EXPECT_EQ(TIniFile(FHome.File("Quillfen.ini")).ReadString("Main", "Language", ""), "english");

  Open();
  EXPECT_TRUE(Find<QCheckBox>("cbResize")->isChecked());
  EXPECT_EQ(Find<QSpinBox>("dfWidth")->value(), 640);
  EXPECT_EQ(FWindow->Recipe()->SharpenSlider()->value(), 75);
  EXPECT_EQ(Find<QSpinBox>("dfSizeKB")->value(), 150);
  EXPECT_TRUE(Find<QSpinBox>("dfSizeKB")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>("cbExif")->isChecked());
  EXPECT_EQ(FWindow->size(), QSize(760, 560));
}

TEST_F(MainWindowTest, StoredSettingsWithoutAControlAreUsedAndKept) {
  WriteSettings(
      "[Main]\nLanguage=english\nSmartFit=1\nMinQuality=70\nDropThumbnail=1\nBackground=255\n");
  Open();
  const TRenderSettings r = FWindow->CurrentRecipe();
  EXPECT_TRUE(r.SmartFit);
  EXPECT_EQ(r.MinQuality, 70);
  EXPECT_TRUE(r.DropThumbnail);
  EXPECT_EQ(r.Background, 0xFF0000FFu);
  // Smart fit's controls show the stored values and follow the size limit's check box.
  EXPECT_TRUE(Find<QCheckBox>("cbSmartFit")->isChecked());
  EXPECT_EQ(Find<QSpinBox>("dfMinQuality")->value(), 70);
  // The minimum quality box is enabled only while both the size limit and smart fit are ticked.
  EXPECT_FALSE(Find<QSpinBox>("dfMinQuality")->isEnabled());  // no size limit ticked
  Find<QCheckBox>("cbReduce")->click();
  EXPECT_TRUE(Find<QSpinBox>("dfMinQuality")->isEnabled());
  TypeAndLeave(Find<QSpinBox>("dfMinQuality"), "55");
  EXPECT_EQ(FWindow->CurrentRecipe().MinQuality, 55);
  Find<QCheckBox>("cbSmartFit")->click();
  EXPECT_FALSE(FWindow->CurrentRecipe().SmartFit);
  EXPECT_FALSE(Find<QSpinBox>("dfMinQuality")->isEnabled());
  // Ticked again so the saved file is checked with smart fit on.
  Find<QCheckBox>("cbSmartFit")->click();
  CloseWindow();
  const TRenderSettings back = LoadRenderSettings(TIniFile(FHome.File("Quillfen.ini")));
  EXPECT_TRUE(back.SmartFit);
  EXPECT_EQ(back.MinQuality, 55);
  EXPECT_TRUE(back.DropThumbnail);
  EXPECT_EQ(back.Background, 0xFF0000FFu);
}

TEST_F(MainWindowTest, PreviewLabelSaysTheShrinkOfSmartFit) {
  WriteSettings(
      "[Main]\nLanguage=english\nReduce=1\nReduceToKB=8\nSmartFit=1\nMinQuality=80\nExif=0\n");
  Open();
  ShowSmallPhoto();
  const QString label = FWindow->Results()->SizeText();
  // The label starts with the photo's own 800 x 600 size and an arrow, and ends in KB; the JPEG
  // keeps within the 8 KB limit while the quality stays at the minimum of 80 or above.
  EXPECT_TRUE(label.startsWith(QStringLiteral("800 x 600 -> "))) << label.toStdString();
  EXPECT_TRUE(label.endsWith(QStringLiteral(" KB"))) << label.toStdString();
  EXPECT_LE(FWindow->Preview()->LastResult()->Jpeg.size(), 8u * 1024);
  EXPECT_GE(FWindow->Preview()->LastResult()->Quality, 80);
}

TEST_F(MainWindowTest, SharpenAboveTheSliderRangeIsReadAsItsMaximum) {
  WriteSettings("[Main]\nLanguage=english\nSharpen=450\n");
  Open();
  // 450 lies above the slider's range and is read as its maximum, 300, shown as "3.00"; closing
  // writes 300 back to the file.
  EXPECT_EQ(FWindow->Recipe()->SharpenSlider()->value(), 300);
  EXPECT_EQ(SharpenLabel(), UserDecimal("3.00"));
  EXPECT_TRUE(Find<QCheckBox>("cbExif")->isChecked());  // missing key: ticked
  CloseWindow();
  EXPECT_EQ(TIniFile(FHome.File("Quillfen.ini")).ReadInteger("Main", "Sharpen", 0), 300);
}

TEST_F(MainWindowTest, LanguageSwitchRetranslatesWindowColumnsAndLaterAboutBox) {
  Open();
  EXPECT_EQ(FWindow->ListModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
            "Filename");
  // The switch is made at run time from the language menu, so controls, actions, tab titles and
  // the list's column titles must all change in place.
  ASSERT_TRUE(FWindow->Languages().miLngSelected("german"));
  EXPECT_EQ(Find<QCheckBox>("cbResize")->text(), QString::fromUtf8("Größe ändern"));
  EXPECT_EQ(FWindow->findChild<QAction*>("acConvertAll")->text(),
            QString::fromUtf8("Alle konvertieren..."));
  auto* tabs = Find<QTabWidget>("pcList");
  EXPECT_EQ(tabs->tabText(0), "Dateien");
  EXPECT_EQ(FWindow->ListModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
            "Dateiname");
  EXPECT_EQ(FWindow->ListModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
            QString::fromUtf8("Größe"));

  // The about box is made later and still comes up in German; Escape closes it.
  QString closeText, version;
  WhenAboutBoxShows([&](AboutBox* box) {
    closeText = box->findChild<QPushButton*>("pbClose")->text();
    version = box->findChild<QLabel*>("labVersion")->text();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  // Returns only once the box is closed by the Escape sent in the callback above, so the texts
  // read there can be checked right after.
  FWindow->ShowAbout();
  EXPECT_EQ(closeText, QString::fromUtf8("Schließen"));
  // The version label reads four parts separated by dots, the first ones being QUILLFEN_VERSION.
  EXPECT_EQ(version.split('.').size(), 4);
  EXPECT_TRUE(version.startsWith(QStringLiteral(QUILLFEN_VERSION)));
  CloseWindow();
  EXPECT_EQ(TIniFile(FHome.File("Quillfen.ini")).ReadString("Main", "Language", ""), "german");
}

TEST_F(MainWindowTest, AboutBoxClosesOnEnter) {
  Open();
  bool shown = false;
  WhenAboutBoxShows([&](AboutBox* box) {
    shown = true;
    QTest::keyClick(box, Qt::Key_Return);
  });
  FWindow->ShowAbout();  // returns only once the box is closed
  EXPECT_TRUE(shown);
  // No AboutBox is left among the window's children once ShowAbout returns.
  EXPECT_EQ(FWindow->findChild<AboutBox*>(), nullptr);
}

}  // namespace
}  // namespace quillfen::ui::test
