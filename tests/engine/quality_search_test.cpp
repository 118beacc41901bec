#include "engine/quality_search.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quillfen {
namespace {

// Sizes from a function of the quality; remembers every quality asked for.
class FakeSizes : public TSizeSource {
 public:
  explicit FakeSizes(std::function<std::size_t(int)> size) : FSize(std::move(size)) {}
  std::size_t EncodedSize(int quality) override {
    Tried.push_back(quality);
    return FSize(quality);
  }
  std::vector<int> Tried;

 private:
  std::function<std::size_t(int)> FSize;
};

// As FakeSizes, but a size above the limit is answered by the limit plus one.
class BoundedSizes : public FakeSizes {
 public:
  using FakeSizes::FakeSizes;
  std::size_t SizeWithin(int quality, std::int64_t limit) override {
    ++Bounded;
    const std::size_t size = EncodedSize(quality);
    return static_cast<std::int64_t>(size) > limit ? static_cast<std::size_t>(limit) + 1 : size;
  }
  int Bounded = 0;
};

std::vector<int> Range(int from, int to, int step) {
  std::vector<int> r;
  for (int q = from; step > 0 ? q <= to : q >= to; q += step) r.push_back(q);
  return r;
}

TEST(QualitySearch, LimitMetAtHundredGivesNinetyNine) {
  FakeSizes sizes([](int q) { return static_cast<std::size_t>(q) * 10; });
  std::vector<int> observed;
  const int q =
      *SearchQuality(sizes, 100000, [&](int quality, std::size_t) { observed.push_back(quality); });
  EXPECT_EQ(q, 99);
  EXPECT_EQ(sizes.Tried, (std::vector<int>{95, 96, 97, 98, 99, 100, 99}));
  EXPECT_EQ(observed, sizes.Tried);
}

TEST(QualitySearch, LimitBetweenFiftyAndFiftyOne) {
  FakeSizes sizes([](int q) { return static_cast<std::size_t>(q) * 1000; });
  const int q = *SearchQuality(sizes, 50500, nullptr);
  EXPECT_EQ(q, 50);
  std::vector<int> expected = Range(95, 50, -5);
  expected.push_back(51);
  expected.push_back(50);
  EXPECT_EQ(sizes.Tried, expected);
}

TEST(QualitySearch, LimitThatEvenTenMissesGivesTenAboveTheLimit) {
  FakeSizes sizes([](int q) { return static_cast<std::size_t>(q) * 1000 + 99999; });
  const int q = *SearchQuality(sizes, 1000, nullptr);
  EXPECT_EQ(q, 10);
  std::vector<int> expected = Range(95, 10, -5);
  expected.push_back(11);
  expected.push_back(10);
  EXPECT_EQ(sizes.Tried, expected);
}

TEST(QualitySearch, ClimbsPastSizesThatDoNotGrowWithQuality) {
  // Flat sizes up to 62 then a jump: the climb goes on until the first size over the limit.
  FakeSizes sizes([](int q) { return q <= 62 ? std::size_t{500} : std::size_t{2000}; });
  EXPECT_EQ(SearchQuality(sizes, 1000, nullptr), 62);
  EXPECT_EQ(sizes.Tried.back(), 62);
  EXPECT_EQ(sizes.Tried[sizes.Tried.size() - 2], 63);
}

TEST(QualitySearch, BoundsAboveTheLimitDecideAsTheExactSizesDo) {
  // Sizes that fall with the quality, one that fits only at 10, and one that never fits.
  const std::function<std::size_t(int)> cases[] = {
      [](int q) { return static_cast<std::size_t>(q) * 1000; },
      [](int q) { return q <= 62 ? std::size_t{500} : std::size_t{2000}; },
      [](int q) { return static_cast<std::size_t>(q) * 1000 + 99999; }};
  for (const auto& size : cases) {
    for (const std::int64_t limit : {1000, 50500, 100000}) {
      FakeSizes exact(size);
      BoundedSizes bounded(size);
      std::vector<std::size_t> reported;
      const auto found = SearchQuality(exact, limit, nullptr);
      EXPECT_EQ(SearchQuality(bounded, limit, [&](int, std::size_t s) { reported.push_back(s); }),
                found);
      EXPECT_EQ(bounded.Tried, exact.Tried);
      // Every step but the last asked for a bound; the last size reported is the real one.
      EXPECT_EQ(bounded.Bounded, static_cast<int>(exact.Tried.size()) - 1);
      EXPECT_EQ(reported.back(), size(*found)) << "limit " << limit;
    }
  }
}

TEST(QualitySearch, StopsAfterTheEncodeThatSawTheCancel) {
  FakeSizes sizes([](int q) { return static_cast<std::size_t>(q) * 1000; });
  int asked = 0;
  EXPECT_EQ(SearchQuality(sizes, 50500, nullptr, [&] { return ++asked == 3; }), std::nullopt);
  EXPECT_EQ(sizes.Tried, (std::vector<int>{95, 90, 85}));
}

}  // namespace
}  // namespace quillfen
