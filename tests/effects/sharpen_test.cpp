#include "effects/sharpen.h"

#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "effects/convolve.h"
#include "effects/pixel_math.h"

namespace quillfen {
namespace {

// A 3 x 3 image whose centre red is `centre`, edge neighbours `edge`, corners 0; green and
// blue stay 0 and alpha is `alpha`. The binomial blur of the centre is (4c + 8e) / 16.
TBitmap32 Cross(std::uint8_t centre, std::uint8_t edge, std::uint8_t alpha = 255) {
  TBitmap32 image(3, 3, Color32(0, 0, 0, alpha));
  image.SetPixel(1, 1, Color32(centre, 0, 0, alpha));
  for (const auto& [x, y] : {std::pair{1, 0}, {0, 1}, {2, 1}, {1, 2}})
    image.SetPixel(x, y, Color32(edge, 0, 0, alpha));
  return image;
}

std::uint8_t SharpenedCentreRed(std::uint8_t centre, std::uint8_t edge, float amount) {
  TBitmap32 image = Cross(centre, edge);
  SharpenImage(image, image, amount);
  return RedOf(image.Pixel(1, 1));
}

TEST(Sharpen, WorkedExamples) {
  struct Case {
    std::uint8_t centre, edge;
    float amount;
    std::uint8_t expected;
    const char* what;
  };
  const Case cases[] = {
      {200, 100, 1.0f, 255, "200 over a blur of 100 at 1.0 clips at 255"},
      {200, 100, 0.5f, 250, "200 over a blur of 100 at 0.5"},
      {100, 156, 0.5f, 99, "d = -3 at 0.5 truncates toward zero: -1, not -2"},
      {136, 4, 0.01f, 136, "d = 100 times the single 0.01 (just under) is 0.99..., so 0"},
      {136, 4, 1.5f, 255, "Sharpen 150"},
      {136, 4, 0.0f, 136, "amount 0 changes nothing"},
      {10, 250, 3.0f, 0, "clips at 0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SharpenedCentreRed(c.centre, c.edge, c.amount), c.expected) << c.what;
}

TEST(Sharpen, BordersSmallAndUniformImagesComeOutUnchanged) {
  TBitmap32 cross = Cross(200, 100);
  SharpenImage(cross, cross, 1.0f);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1) continue;
      EXPECT_EQ(cross.Pixel(x, y), Cross(200, 100).Pixel(x, y));
    }
  }

  std::mt19937 rng(5);
  for (const auto& [w, h] : {std::pair{2, 9}, {9, 2}, {1, 1}, {0, 0}}) {
    TBitmap32 small(w, h);
    for (std::size_t i = 0; i < small.PixelCount(); ++i) small.Bits()[i] = rng();
    const TBitmap32 original = small;
    SharpenImage(small, small, 3.0f);
    EXPECT_TRUE(small.SamePixels(original)) << w << "x" << h;
  }
  TBitmap32 uniform(8, 6, Color32(12, 200, 99, 77));
  const TBitmap32 original = uniform;
  SharpenImage(uniform, uniform, 3.0f);
  EXPECT_TRUE(uniform.SamePixels(original));
}

TEST(Sharpen, AlphaIsCopiedEvenWhereTheColoursClip) {
  TBitmap32 image = Cross(200, 100, 37);
  SharpenImage(image, image, 3.0f);
  EXPECT_EQ(image.Pixel(1, 1), Color32(255, 0, 0, 37));
}

TEST(Sharpen, SameImageAndDistinctImagesGiveTheSameResult) {
  std::mt19937 rng(11);
  TBitmap32 source(23, 17);
  for (std::size_t i = 0; i < source.PixelCount(); ++i) source.Bits()[i] = rng();
  TBitmap32 dest(2, 2);  // resized by the call
  SharpenImage(dest, source, 1.7f);
  TBitmap32 inPlace = source;
  SharpenImage(inPlace, inPlace, 1.7f);
  EXPECT_TRUE(dest.SamePixels(inPlace));
  EXPECT_FALSE(dest.SamePixels(source));
}

// Bands of rows on several threads, in place and into another image, against the plain
// reference: heights that make bands of unequal size and a last band of a few rows.
TEST(Sharpen, AnyNumberOfThreadsGivesTheReferencePixels) {
  std::mt19937 rng(5);
  for (auto [w, h] : {std::pair{97, 70}, {40, 131}, {8, 200}}) {
    TBitmap32 source(w, h);
    for (std::size_t i = 0; i < source.PixelCount(); ++i) source.Bits()[i] = rng();
    TBitmap32 expected;
    SharpenImageReference(expected, source, 1.3f);
    for (int threads : {1, 2, 3, 5}) {
      TBitmap32 inPlace = source, dest;
      SharpenImage(inPlace, inPlace, 1.3f, threads);
      SharpenImage(dest, source, 1.3f, threads);
      EXPECT_TRUE(inPlace.SamePixels(expected)) << w << "x" << h << " threads " << threads;
      EXPECT_TRUE(dest.SamePixels(expected)) << w << "x" << h << " threads " << threads;
    }
  }
}

// The fast row computes trunc(d * amount) in integers: amounts whose products with some
// difference land exactly on, or a hair below, an integer; the recipe's steps of 1/100 as
// single precision rounds them; tiny and subnormal amounts; and those outside its range,
// which keep the table; the table row itself on the same amounts. Widths leave 0 to 7
// pixels after the last group of eight.
TEST(Sharpen, FastRowMatchesTheReferenceForEveryKindOfAmount) {
  std::mt19937 rng(17);
  std::vector<float> amounts = {
      0.0f,   0.5f,   1.0f,   0.07f,  0.29f,  1.13f, 2.99f,        3.0f,
      1e-30f, 1e-44f, 255.5f, 256.0f, 300.0f, -0.7f, 0.333333343f, std::nextafter(2.0f, 0.0f)};
  for (int sharpen = 1; sharpen <= 300; sharpen += 7)
    amounts.push_back(static_cast<float>(sharpen / 100.0));
  for (int w : {3, 10, 17, 25}) {
    TBitmap32 source(w, 9);
    for (std::size_t i = 0; i < source.PixelCount(); ++i) source.Bits()[i] = rng();
    for (float amount : amounts) {
      TBitmap32 expected, fast, table;
      SharpenImageReference(expected, source, amount);
      SharpenImage(fast, source, amount);
      SharpenImage(table, source, amount, 1, TSharpenKernel::Table);
      ASSERT_TRUE(fast.SamePixels(expected)) << "width " << w << " amount " << amount;
      ASSERT_TRUE(table.SamePixels(expected)) << "width " << w << " amount " << amount;
    }
  }
}

TEST(Sharpen, RefusesAnAmountThatIsNotANumber) {
  TBitmap32 image = Cross(200, 100);
  EXPECT_THROW(SharpenImage(image, image, std::nanf("")), Error);
  EXPECT_TRUE(image.SamePixels(Cross(200, 100)));
  SharpenImage(image, image, 1e30f);  // huge but finite: plain clipping
  EXPECT_EQ(RedOf(image.Pixel(1, 1)), 255);
}

TEST(Convolve3x3, DividesTowardZeroClampsAndKeepsAlphaAndBorders) {
  TBitmap32 image(3, 3, Color32(10, 20, 30, 99));
  image.SetPixel(1, 1, Color32(100, 20, 0, 99));
  // Laplacian-like kernel: centre 8x, all neighbours -1; red gives 8*100 - 8*10 = 720,
  // green 0, blue -240.
  Convolve3x3({-1, -1, -1, -1, 8, -1, -1, -1, -1}, 7, image);
  // 720 / 7 = 102.86 -> 102; -240 / 7 -> -34 -> clamped to 0.
  EXPECT_EQ(image.Pixel(1, 1), Color32(102, 0, 0, 99));
  EXPECT_EQ(image.Pixel(0, 0), Color32(10, 20, 30, 99));
  EXPECT_EQ(image.Pixel(2, 1), Color32(10, 20, 30, 99));

  TBitmap32 identity(3, 3, Color32(1, 2, 3));
  identity.SetPixel(1, 1, Color32(250, 5, 6));
  Convolve3x3({0, 0, 0, 0, 2, 0, 0, 0, 0}, 1, identity);  // divisor 1: no division
  EXPECT_EQ(identity.Pixel(1, 1), Color32(255, 10, 12));

  EXPECT_THROW(Convolve3x3({0, 0, 0, 0, 1, 0, 0, 0, 0}, 0, identity), Error);
}

TEST(Convolve3x3, ReadsOnlyTheUnchangedCopy) {
  // A vertical stripe shifted one to the right by the kernel: were results fed back, the
  // stripe would smear across the whole row.
  TBitmap32 image(6, 3, 0);
  image.SetPixel(1, 1, Color32(90, 90, 90, 0));
  Convolve3x3({0, 0, 0, 1, 0, 0, 0, 0, 0}, 1, image);
  EXPECT_EQ(RedOf(image.Pixel(2, 1)), 90);
  EXPECT_EQ(RedOf(image.Pixel(3, 1)), 0);
  EXPECT_EQ(RedOf(image.Pixel(1, 1)), 0);
}

TEST(CopyBitmap32, CopiesPixelsAndOnRequestTheDrawingProperties) {
  TBitmap32 source(4, 2, Color32(1, 2, 3, 4));
  source.DrawMode = TDrawMode::Blend;
  source.MasterAlpha = 17;
  TBitmap32 plain(9, 9, 0xFFFFFFFF);
  CopyBitmap32(plain, source, false);
  EXPECT_TRUE(plain.SamePixels(source));
  EXPECT_EQ(plain.MasterAlpha, 255);
  TBitmap32 full;
  CopyBitmap32(full, source, true);
  EXPECT_TRUE(full.SamePixels(source));
  EXPECT_EQ(full.MasterAlpha, 17);
  EXPECT_EQ(full.DrawMode, TDrawMode::Blend);
  CopyBitmap32(full, TBitmap32(), false);
  EXPECT_TRUE(full.Empty());
}

TEST(ClampByte, LimitsToAByte) {
  EXPECT_EQ(ClampByte(-1), 0);
  EXPECT_EQ(ClampByte(0), 0);
  EXPECT_EQ(ClampByte(128), 128);
  EXPECT_EQ(ClampByte(255), 255);
  EXPECT_EQ(ClampByte(256), 255);
  EXPECT_EQ(ClampByte(-100000), 0);
}

}  // namespace
}  // namespace quillfen

namespace quillfen {
namespace {

// The row-by-row path against the plain one: random pictures of small and odd sizes, in place
// and into another image, for amounts from none to clipping everything, negative included.
TEST(Sharpen, FastPathGivesExactlyTheReferencePixels) {
  std::mt19937 random(100);
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 7}, {3, 3}, {4, 3}, {17, 9}, {64, 33}};
  const float amounts[] = {0.0f, 0.01f, 0.37f, 1.0f, 1.5f, 3.0f, -0.7f, 1e6f, -1e30f};
  for (const auto& [w, h] : sizes) {
    TBitmap32 source(w, h);
    for (std::size_t i = 0; i < source.PixelCount(); ++i) source.Bits()[i] = random();
    for (const float amount : amounts) {
      TBitmap32 reference, fast(5, 5), inPlace = source;
      SharpenImageReference(reference, source, amount);
      SharpenImage(fast, source, amount);
      SharpenImage(inPlace, inPlace, amount);
      EXPECT_TRUE(fast.SamePixels(reference)) << w << "x" << h << " amount " << amount;
      EXPECT_TRUE(inPlace.SamePixels(reference)) << w << "x" << h << " amount " << amount;
    }
  }
}

}  // namespace
}  // namespace quillfen
