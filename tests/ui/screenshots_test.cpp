// Opens every option window once beside a preview that uses them and keeps a picture of each
// as a test artefact (in QUILLFEN_SCREENSHOT_DIR, else the working folder). Run under Xvfb
// by the test "ui_screenshots_xvfb" with a real window system; offscreen otherwise.
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>

#include "ui/main/recipe_panel.h"
#include "ui/options/convert_options_dialog.h"
#include "ui/options/frame_options_window.h"
#include "ui/options/text_options_window.h"
#include "ui_test_support.h"

namespace quillfen::test {
namespace {

QString ShotFolder() {
  const QString dir = qEnvironmentVariable("QUILLFEN_SCREENSHOT_DIR", QDir::currentPath());
  QDir().mkpath(dir);
  return dir;
}

/// Saves what `window` shows, frame included where the window system draws one.
void Keep(QWidget* window, const char* name) {
  window->show();
  window->raise();
  window->activateWindow();
  QTest::qWait(300);
  QPixmap shot = window->grab();
  const QString file = ShotFolder() + QLatin1Char('/') + QLatin1String(name) + ".png";
  ASSERT_FALSE(shot.isNull()) << name;
  EXPECT_GT(shot.width(), 200);
  EXPECT_TRUE(shot.save(file)) << file.toStdString();
}

TEST(Screenshots, EachWindowOpensBesideAPreviewThatUsesIt) {
  ProgramFixture program(
      "[Main]\nResize=1\nResizeWidth=460\nResizeHeight=340\nFrame=1\nText=1\nLanguage=english\n"
      "[FrameMain]\nInside=1\nTransValue=200\nTransValueSmall=230\n"
      "[Frame0]\nColor=-13619152\nTop=4\nLeft=4\nRight=4\nBottom=12\n"
      "[TextMain]\nText=Lake Tavrell#CRSummer 2026\nFontName=DejaVu Sans\nFontSize=16\n"
      "FontStyle=B\nAlign=RB\nOffX=20\nOffY=12\n");
  ui::MainWindow& window = program.Window();
  window.move(0, 0);
  window.resize(780, 560);
  window.show();
  ASSERT_TRUE(program.ShowPicture(TestData("photos/mei_Kodak_Z1012_IS.jpg")));
  Keep(&window, "main_window");

  window.OpenFrameOptions();
  ASSERT_TRUE(WaitForPreview(window));
  window.FrameOptions()->move(790, 0);
  Keep(window.FrameOptions(), "frame_options");
  window.OpenTextOptions();
  window.TextOptions()->move(790, 420);
  Keep(window.TextOptions(), "text_options");

  // The whole screen with the preview and both option windows, as a user sees them.
  if (QScreen* screen = window.screen(); screen && qgetenv("QT_QPA_PLATFORM") != "offscreen")
    screen->grabWindow(0).save(ShotFolder() + "/desktop.png");

  window.TextOptions()->hide();
  window.FrameOptions()->hide();
  window.Tabs()->setCurrentWidget(window.SettingsPage());
  Keep(&window, "setting_browser");

  const std::vector<std::string> files = {TestData("photos/mei_Kodak_Z1012_IS.jpg")};
  ui::ConvertOptionsDialog dialog(window.Store(), files.front(), &window.LanguageSync(), &window);
  Keep(&dialog, "convert_options");
  dialog.reject();
}

}  // namespace
}  // namespace quillfen::test
