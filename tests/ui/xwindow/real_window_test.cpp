// The program's main window on a real X server (Xvfb): it is started as the program starts
// it, with a photo on the command line; a real pointer click (xdotool, through the X server)
// on the photo's row renders it; a screenshot of the screen (ImageMagick's import) must show
// the rendered picture in the preview, and the labels a size in KB and a quality.
// The screenshot is kept in QUILLFEN_SHOT_DIR. With QUILLFEN_WINDOW_SHOT set, a picture of
// the window alone, zoomed to show the whole photo, is also written there (the README's).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "support/test_support.h"
#include "ui/app/application.h"
#include "ui/list/file_list_model.h"
#include "ui/list/file_list_view.h"
#include "ui/main/main_window.h"
#include "ui/main/result_bar.h"
#include "ui/preview/image_view.h"
#include "ui/preview/preview_controller.h"
#include "ui/preview/zoom_bar.h"

namespace quillfen::ui {
namespace {

using quillfen::test::RunCommand;
using quillfen::test::ShellQuote;

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

std::string ShotDir() {
  const QString dir = qEnvironmentVariable("QUILLFEN_SHOT_DIR", QStringLiteral("."));
  QDir().mkpath(dir);
  return dir.toStdString();
}

/// Takes a screenshot through the X server, letting the window paint first.
QImage Screenshot(const std::string& file, const std::string& window = "root") {
  QTest::qWait(300);
  const auto result = RunCommand("import -window " + window + " " + ShellQuote(file));
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
}

TEST(RealWindow, ClickedPhotoIsShownWithItsSizeAndQuality) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  ASSERT_TRUE(quillfen::test::HaveProgram("xdotool"));
  quillfen::test::TempDir home;
  quillfen::test::WriteFile(home.File("Quillfen.ini"), "[Main]\nLanguage=english\n");
  // Named as typed in the photos' folder: the list shows the bare name (also in the README's
  // picture) and the program loads it from the current folder.
  QDir::setCurrent(QString::fromStdString(quillfen::test::TestData("photos")));
  const std::string photo = "mei_Nexus_4.jpg";

  MainWindow window({photo}, home.Path().string());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_EQ(window.ListModel()->rowCount(), 1);
  EXPECT_EQ(window.Results()->SizeText(), "...");

  // A real click: the pointer moves through the X server onto the row's middle.
  FileListView* list = window.ListView();
  const QRect row = list->visualRect(window.ListModel()->index(0, 0));
  const QPoint at = list->viewport()->mapToGlobal(row.center());
  const qreal ratio = window.devicePixelRatioF();
  const auto click =
      RunCommand("xdotool mousemove --sync " + std::to_string(std::lround(at.x() * ratio)) + " " +
                 std::to_string(std::lround(at.y() * ratio)) + " click 1");
  ASSERT_EQ(click.ExitCode, 0) << click.Output;
  ASSERT_TRUE(WaitUntil([&] { return window.Preview()->RequestCount() > 0; }, 10000))
      << "the click did not reach the list";
  ASSERT_TRUE(WaitUntil([&] { return !window.Preview()->Busy(); }, 120000));

  const QString size = window.Results()->SizeText();
  const QString quality = window.Results()->QualityText();
  EXPECT_TRUE(QRegularExpression("^[0-9][0-9.,' ]*[0-9] KB$").match(size).hasMatch())
      << size.toStdString();
  EXPECT_TRUE(QRegularExpression("^[0-9]{1,3}%$").match(quality).hasMatch())
      << quality.toStdString();

  const QImage shot = Screenshot(ShotDir() + "/real_window_screen.png");
  ASSERT_FALSE(shot.isNull());
  // The view shows the picture from its top-left corner at 100 %: every screen pixel of the
  // preview area is the rendered picture's pixel.
  const QImage picture = window.View()->Image().convertToFormat(QImage::Format_RGB32);
  QWidget* viewport = window.View()->viewport();
  const QPoint origin = viewport->mapToGlobal(QPoint(0, 0)) * ratio;
  const int w = std::min<int>(viewport->width() * ratio, picture.width());
  const int h = std::min<int>(viewport->height() * ratio, picture.height());
  ASSERT_GT(w, 100);
  ASSERT_GT(h, 100);
  QSet<QRgb> colours;
  long same = 0, total = 0;
  for (int y = 0; y < h; y += 3)
    for (int x = 0; x < w; x += 3) {
      const QRgb seen = shot.pixel(origin.x() + x, origin.y() + y);
      colours.insert(seen);
      same += seen == picture.pixel(x, y);
      ++total;
    }
  EXPECT_GT(colours.size(), 100) << "the preview area is blank";
  EXPECT_GT(same, total * 99 / 100) << same << " of " << total << " pixels as rendered";

  if (!qEnvironmentVariableIsEmpty("QUILLFEN_WINDOW_SHOT")) {
    // For the README: the whole photo in view.
    const double fit = std::min(double(viewport->width() * ratio) / picture.width(),
                                double(viewport->height() * ratio) / picture.height());
    window.Zoom()->Slider()->setValue(static_cast<int>(std::floor(100 * std::log10(fit))));
    Screenshot(qEnvironmentVariable("QUILLFEN_WINDOW_SHOT").toStdString(),
               std::to_string(window.winId()));
  }
  window.close();
}

}  // namespace
}  // namespace quillfen::ui

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  quillfen::ui::SetUpApplication(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
