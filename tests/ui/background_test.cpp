// The background that pictures with transparency are laid over: the preview loads with the
// recipe's background from the first preview on, and the recipe panel's swatch holds it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include "support/test_support.h"
#include "ui/main/recipe_panel.h"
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

// The swatch carries the stored colour into the recipe (so saving keeps it) and a new colour
// asks for the picture to be loaded again; loading a recipe asks for nothing.
TEST(RecipePanelBackground, SwatchHoldsTheColourAndANewOneReloads) {
  RecipePanel panel;
  EXPECT_EQ(panel.Recipe().Background, 0xFFFFFFFFu);
  QSignalSpy refresh(&panel, &RecipePanel::RefreshRequested);
  TRenderSettings stored;
  stored.Background = 0xFF336699;
  panel.LoadRecipe(stored);
  EXPECT_EQ(panel.Recipe().Background, 0xFF336699u);
  EXPECT_EQ(refresh.count(), 0);
  panel.SetBackground(0xFF336699);
  EXPECT_EQ(refresh.count(), 0);
  panel.SetBackground(0x00102030);  // a colour without alpha bits is taken as opaque
  EXPECT_EQ(panel.Recipe().Background, 0xFF102030u);
  EXPECT_EQ(refresh.count(), 1);
}

}  // namespace
}  // namespace quillfen::ui
