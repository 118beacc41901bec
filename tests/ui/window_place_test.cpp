// The main window's stored place is kept on the screen it is shown on.
#include "ui/main/window_place.h"

#include <gtest/gtest.h>

namespace quillfen::ui {
namespace {

TEST(WindowPlace, StoredPlaceIsShrunkAndMovedOntoTheScreen) {
  const QRect screen(0, 0, 700, 450);  // 1400 x 900 at a scale of 200 %
  const struct {
    QRect wanted, fitted;
  } cases[] = {
      {{10, 20, 600, 400}, {10, 20, 600, 400}},      // fits: unchanged
      {{0, 0, 845, 634}, {0, 0, 700, 450}},          // designed size on a small desktop
      {{500, 300, 400, 300}, {300, 150, 400, 300}},  // hangs over the right and bottom
      {{-900, -50, 300, 200}, {0, 0, 300, 200}},     // on a monitor since removed
      {{2000, 40, 845, 634}, {0, 0, 700, 450}},
  };
  for (const auto& c : cases) EXPECT_EQ(FitIntoScreen(c.wanted, screen), c.fitted) << c.wanted.x();
  // A screen that starts beside the primary one.
  EXPECT_EQ(FitIntoScreen({1800, 100, 400, 300}, {1400, 0, 1920, 1080}),
            QRect(1800, 100, 400, 300));
  EXPECT_EQ(FitIntoScreen({10, 10, 400, 300}, {1400, 0, 1920, 1080}), QRect(1400, 10, 400, 300));
  EXPECT_EQ(FitIntoScreen({10, 10, 400, 300}, QRect()), QRect(10, 10, 400, 300));
}

}  // namespace
}  // namespace quillfen::ui
