// The preview loads a picture with the recipe it renders with: a picture with transparency is
// laid over the recipe's background colour from the first preview on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/test_support.h"
#include "ui/preview/preview_renderer.h"

namespace quillfen::ui {
namespace {

TEST(PreviewBackground, TransparentPictureLiesOverTheRecipesBackground) {
  PreviewRenderer renderer;
  std::shared_ptr<const TPreviewResult> result;
  QObject::connect(&renderer, &PreviewRenderer::Finished,
                   [&](std::shared_ptr<const TPreviewResult> r) { result = std::move(r); });
  // Black first: a render that loads with the default recipe would show white.
  for (const TColor32 background : {0xFF000000u, 0xFFFFFFFFu, 0xFF2040C0u}) {
    TPreviewJob job;
    job.Path = test::TestData("png/basn6a08.png");  // its top-left corner is transparent
    job.Recipe.Background = background;
    job.Recipe.JPGQual = 95;
    result.reset();
    renderer.Request(job);
    QElapsedTimer waited;
    waited.start();
    while (!result && waited.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(result) << "no preview";
    ASSERT_TRUE(result->Rendered) << result->ErrorText.toStdString();
    const QRgb corner = result->Composite.pixel(0, 0);
    EXPECT_NEAR(qRed(corner), RedOf(background), 8) << std::hex << background;
    EXPECT_NEAR(qGreen(corner), GreenOf(background), 8) << std::hex << background;
    EXPECT_NEAR(qBlue(corner), BlueOf(background), 8) << std::hex << background;
  }
}

}  // namespace
}  // namespace quillfen::ui
