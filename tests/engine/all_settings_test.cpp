#include "engine/all_settings.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quillfen {
namespace {

TEST(AllSettings, OnlyReduceStoredGivesDefaultsAndTheDesignedWindow) {
  test::TempDir dir;
  test::WriteFile(dir.File("a.ini"), "[Main]\nReduce=1\nReduceToKB=150\n");
  TAllSettings all;
  LoadAllSettings(dir.File("a.ini"), all);
  EXPECT_TRUE(all.Recipe.Render.Reduce);
  EXPECT_EQ(all.Recipe.Render.ReduceToKB, 150);
  EXPECT_FALSE(all.Recipe.Render.Frame);
  EXPECT_EQ(all.MainPlace, (TWindowPlace{845, 634, 0, 0}));
  EXPECT_EQ(all.Recipe.Frame.BlurValue, TFrameSettings{}.BlurValue);
}

TEST(AllSettings, SaveThenLoadGivesEverySectionBack) {
  test::TempDir dir;
  TAllSettings all;
  all.Recipe.Render.Resize = true;
  all.Recipe.Render.ResizeWidth = 1024;
  all.Recipe.Render.InternalJPG = true;
  all.MainPlace = TWindowPlace{900, 700, 10, 20};
  all.Recipe.Frame.Inside = false;
  all.Recipe.Frame.BigColor = 0xFF123456;
  all.Recipe.Text.Text = "Line one\nLine two";
  SaveAllSettings(dir.File("b.ini"), all);

  TAllSettings back;
  LoadAllSettings(dir.File("b.ini"), back);
  EXPECT_TRUE(back.Recipe.Render.InternalJPG);
  EXPECT_EQ(back.Recipe.Render.ResizeWidth, 1024);
  EXPECT_EQ(back.MainPlace, all.MainPlace);
  EXPECT_FALSE(back.Recipe.Frame.Inside);
  EXPECT_EQ(back.Recipe.Frame.BigColor, 0xFF123456u);
  EXPECT_EQ(back.Recipe.Text.Text, "Line one\nLine two");
  const std::string text = test::ReadFile(dir.File("b.ini"));
  EXPECT_LT(text.find("[Main]"), text.find("[MainFormPos]"));
  EXPECT_LT(text.find("[MainFormPos]"), text.find("[FrameMain]"));
  EXPECT_LT(text.find("[FrameMain]"), text.find("[TextMain]"));
}

}  // namespace
}  // namespace quillfen
