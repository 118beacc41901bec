// Opens every option window once beside a preview that uses them and keeps a picture of each
// as a test artefact (in QUILLFEN_SCREENSHOT_DIR, else the working folder). Run under Xvfb
// by the test "ui_screenshots_xvfb" with a real window system; offscreen otherwise.
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <filesystem>

#include "ui/main/recipe_panel.h"
#include "ui/options/convert_options_dialog.h"
#include "ui/options/frame_options_window.h"
#include "ui/options/text_options_window.h"
#include "ui_test_support.h"

namespace quillfen::test {
namespace {

/// Fixed at the first call, before the test changes the working folder.
QString ShotFolder() {
  static const QString dir = [] {
    const QString d = qEnvironmentVariable("QUILLFEN_SCREENSHOT_DIR", QDir::currentPath());
    QDir().mkpath(d);
    return d;
  }();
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
      "FontStyle=B\nAlign=RB\nOffX=20\nOffY=12\n"
      "[Destination]\nDirSource=0\nDirFixed=1\nDestDir=/srv/photos/web\nSuffix=#SP(web)\n");
  ui::MainWindow& window = program.Window();
  window.move(0, 0);
  window.resize(780, 560);
  window.show();
  ShotFolder();
  // The picture is listed by a short name, as a user who opened it from its folder sees it.
  const QString previous = QDir::currentPath();
  std::filesystem::copy_file(TestData("photos/mei_Kodak_Z1012_IS.jpg"),
                             program.Home().File("harbour.jpg"));
  QDir::setCurrent(QString::fromStdString(program.Home().Path().string()));
  ASSERT_TRUE(program.ShowPicture("harbour.jpg"));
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
  for (const char* name : {"web.ini", "print.ini", "email.ini"})
    WriteFile(program.Home().File(name), "");
  window.Tabs()->setCurrentWidget(window.SettingsPage());
  Keep(&window, "setting_browser");

  ui::ConvertOptionsDialog dialog(window.Store(), "harbour.jpg", &window.LanguageSync(), &window);
  Keep(&dialog, "convert_options");
  dialog.reject();
  QDir::setCurrent(previous);
}

}  // namespace
}  // namespace quillfen::test
