// The recipe panel's "Colours" control: it shows the stored mode, hands back what the user
// picks, and a pick (not a stored value being shown) asks for the preview to load again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>

#include "ui/main/recipe_panel.h"

namespace quillfen::ui {
namespace {

TEST(RecipeColours, ShowsTheStoredModeAndReloadsThePreviewOnAPick) {
  RecipePanel panel;
  auto* combo = panel.findChild<QComboBox*>(QStringLiteral("cbColours"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(panel.Recipe().Colours, TColourMode::Srgb);
  QSignalSpy refresh(&panel, &RecipePanel::RefreshRequested);

  TRenderSettings stored;
  stored.Colours = TColourMode::Drop;
  panel.LoadRecipe(stored);
  EXPECT_EQ(combo->currentText(), QStringLiteral("drop"));
  EXPECT_EQ(panel.Recipe().Colours, TColourMode::Drop);
  EXPECT_EQ(refresh.count(), 0);

  combo->setCurrentIndex(combo->findText(QStringLiteral("keep")));
  EXPECT_EQ(panel.Recipe().Colours, TColourMode::Keep);
  EXPECT_EQ(refresh.count(), 1);
}

}  // namespace
}  // namespace quillfen::ui
