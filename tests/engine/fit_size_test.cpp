/*
 * Checks FitSize against a table of source sizes, bounds and expected results, and FileSizeOf on a
 * file, a missing path and a folder.
 */
#include "engine/fit_size.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quillfen {
namespace {

// The source size, the bounds (0 or a negative value leaves that side unbounded) and the expected
// fitted size.
struct FitCase {
  int srcW, srcH, maxW, maxH, width, height;
};

class FitSizeTable : public testing::TestWithParam<FitCase> {};

TEST_P(FitSizeTable, FitsKeepingAspectWithoutEnlarging) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FitSize(c.srcW, c.srcH, c.maxW, c.maxH), (TSize{c.width, c.height}));
}

// Example: 3000x2000 into 800x600 takes the smaller scale, 800/3000, giving 533.3, so 800x533.
// Halves go to the even neighbour (62.5 -> 62, 63.5 -> 64), a side never falls below 1, and a
// smaller source keeps its size.
INSTANTIATE_TEST_SUITE_P(
    Rows, FitSizeTable,
    testing::Values(FitCase{3000, 2000, 800, 600, 800, 533},
                    FitCase{2000, 3000, 800, 600, 400, 600}, FitCase{640, 480, 800, 600, 640, 480},
                    FitCase{3000, 2000, 800, 0, 800, 533}, FitCase{3000, 2000, 0, 600, 600, 400},
                    FitCase{1000, 625, 100, 100, 100, 62},  // 62.5 -> 62
                    FitCase{1000, 635, 100, 100, 100, 64}, FitCase{5000, 10, 100, 100, 100, 1},
                    FitCase{10, 5000, 100, 100, 1, 100},
                    FitCase{1000, 635, 100, -5, 100, 64},    // negative: 0
                    FitCase{127, 100, 100, 200, 100, 79}));  // 78.74

TEST(FileSizeOf, GivesBytesOrZero) {
  test::TempDir dir;
  test::WriteFile(dir.File("a.bin"), std::string(1234, 'x'));
  EXPECT_EQ(FileSizeOf(dir.File("a.bin")), 1234);
  EXPECT_EQ(FileSizeOf(dir.File("missing")), 0);
  EXPECT_EQ(FileSizeOf(dir.Path().string()), 0);  // a folder is not a file
}

}  // namespace
}  // namespace quillfen
