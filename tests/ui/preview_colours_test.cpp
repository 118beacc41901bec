// The preview shows what will be written: the source loads with the recipe's colour mode, so
// a Display P3 photo previews with its profile in keep mode and converted in sRGB mode.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "colour/icc_jpeg.h"
#include "support/test_support.h"
#include "ui/preview/preview_renderer.h"

namespace quillfen::ui {
namespace {

std::shared_ptr<const TPreviewResult> RenderWith(PreviewRenderer& renderer, TColourMode mode) {
  QSignalSpy finished(&renderer, &PreviewRenderer::Finished);
  TPreviewJob job;
  job.Path = test::TestData("modern/icc/prism_pizza-rgb8-displayp3.jpg");
  job.Recipe.Colours = mode;
  job.Recipe.Resize = true;
  job.Recipe.ResizeWidth = job.Recipe.ResizeHeight = 200;
  renderer.Request(job);
  if (!finished.wait(60000)) return nullptr;
  return finished.takeFirst().at(0).value<std::shared_ptr<const TPreviewResult>>();
}

TEST(PreviewColours, TheFirstPreviewAlreadyFollowsTheColourMode) {
  PreviewRenderer renderer;
  const auto keep = RenderWith(renderer, TColourMode::Keep);
  ASSERT_TRUE(keep && keep->Rendered) << (keep ? keep->ErrorText.toStdString() : "no result");
  EXPECT_EQ(ReadJpegIccProfile(keep->Jpeg).size(), 492u);

  const auto srgb = RenderWith(renderer, TColourMode::Srgb);
  ASSERT_TRUE(srgb && srgb->Rendered);
  EXPECT_TRUE(ReadJpegIccProfile(srgb->Jpeg).empty());
  EXPECT_NE(srgb->Composite, keep->Composite);
}

}  // namespace
}  // namespace quillfen::ui
