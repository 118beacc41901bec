// The preview's image view: enlarged pixels stay sharp squares, a small picture is centred,
// and a large picture zoomed out is smoothed off the window's thread and then shown.
#include "ui/preview/image_view.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ui/window_harness.h"

namespace quillfen::ui::test {
namespace {

QImage Checkerboard(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(x % 256, y % 256, 40));
  return image;
}

QImage Shown(ImageView& view) {
  return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(ImageView, EnlargedPixelsAreSharpSquaresAndASmallPictureIsCentred) {
  ImageView view;
  view.resize(300, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const QImage picture = Checkerboard(20, 10);
  view.SetImage(picture);
  view.SetScale(4.0);
  const QImage shown = Shown(view);
  const QPoint origin((view.viewport()->width() - 80) / 2, (view.viewport()->height() - 40) / 2);
  int wrong = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x)
      wrong += shown.pixel(origin.x() + x, origin.y() + y) !=
               (picture.pixel(x / 4, y / 4) | 0xFF000000u);
  EXPECT_EQ(wrong, 0);
  // Outside the picture: the view's background.
  EXPECT_EQ(shown.pixel(origin.x() - 1, origin.y()),
            view.viewport()->palette().color(QPalette::Dark).rgb());
}

TEST(ImageView, LargePictureZoomedOutIsSmoothedInTheBackground) {
  ImageView view;
  view.resize(400, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.SetImage(Checkerboard(2400, 1800));  // 4.3 MP
  view.SetScale(0.1);
  view.viewport()->repaint();
  EXPECT_TRUE(view.Smoothing());
  // Meanwhile the picture is shown reduced without smoothing: coloured pixels only.
  const QPoint centre = view.viewport()->rect().center();
  EXPECT_EQ(qBlue(Shown(view).pixel(centre)), 40);
  ASSERT_TRUE(WaitUntil([&] { return !view.Smoothing(); }, 30000));
  QTest::qWait(20);
  // Smoothed, the checkerboard's white and coloured pixels (blue 40) blend: blue near the
  // middle of 40 and 255. Drawn without smoothing, every 10th pixel would be a coloured one.
  const QImage shown = Shown(view);
  const QPoint middle = view.viewport()->rect().center();
  for (int dx = -20; dx < 20; dx += 5)
    EXPECT_GT(qBlue(shown.pixel(middle.x() + dx, middle.y())), 100);
}

}  // namespace
}  // namespace quillfen::ui::test
