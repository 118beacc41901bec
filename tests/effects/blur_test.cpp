#include "effects/blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "effects/blur_lanes.h"
#include "effects/gaussian_kernel.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// The box blur's line step done literally: the line padded with its end pixels on both sides,
// 32-bit running sums over the padded samples, one output per window of N samples.
void ReferenceBoxLine(std::vector<TColor32>& line, int r, std::uint32_t w) {
  const int length = static_cast<int>(line.size());
  std::vector<std::array<std::int32_t, 4>> sums(static_cast<std::size_t>(length + 2 * r + 1));
  for (int k = -r; k <= length - 1 + r; ++k) {
    const TColor32 s = line[static_cast<std::size_t>(std::clamp(k, 0, length - 1))];
    for (int c = 0; c < 4; ++c)
      sums[static_cast<std::size_t>(k + r + 1)][c] =
          sums[static_cast<std::size_t>(k + r)][c] +
          static_cast<std::int32_t>((s >> (8 * c)) & 0xFF);
  }
  for (int x = 0; x < length; ++x) {
    TColor32 out = 0;
    for (int c = 0; c < 4; ++c) {
      const std::int64_t sum =
          sums[static_cast<std::size_t>(x + 2 * r + 1)][c] - sums[static_cast<std::size_t>(x)][c];
      out |= static_cast<TColor32>(((sum * w) >> 16) & 0xFF) << (8 * c);
    }
    line[static_cast<std::size_t>(x)] = out;
  }
}

TBitmap32 ReferenceBoxBlur(TBitmap32 image, int r, int passes) {
  const std::uint32_t w = BoxBlurWeight(r);
  for (int y = 0; y < image.Height(); ++y) {
    std::vector<TColor32> line(image.ScanLine(y), image.ScanLine(y) + image.Width());
    for (int p = 0; p < passes; ++p) ReferenceBoxLine(line, r, w);
    std::copy(line.begin(), line.end(), image.ScanLine(y));
  }
  for (int x = 0; x < image.Width(); ++x) {
    std::vector<TColor32> line;
    for (int y = 0; y < image.Height(); ++y) line.push_back(image.Pixel(x, y));
    for (int p = 0; p < passes; ++p) ReferenceBoxLine(line, r, w);
    for (int y = 0; y < image.Height(); ++y)
      image.SetPixel(x, y, line[static_cast<std::size_t>(y)]);
  }
  return image;
}

TEST(BoxBlur, FixedPointWeightIsTheSinglePrecisionReciprocalRounded) {
  EXPECT_EQ(BoxBlurWeight(1), 21845u);
  EXPECT_EQ(BoxBlurWeight(3), 9362u);
  EXPECT_EQ(BoxBlurWeight(4), 7282u);
}

TEST(BoxBlur, UniformWhiteLosesSixStepsAtRadiusThreeAndNoneAtFourOrFive) {
  struct Case {
    int radius;
    std::uint8_t expected;
  };
  for (const Case c : {Case{3, 249}, Case{4, 255}, Case{5, 255}}) {
    TBitmap32 image(20, 9, 0xFFFFFFFF);
    BoxBlur(image, c.radius, 3);
    for (std::size_t i = 0; i < image.PixelCount(); ++i)
      ASSERT_EQ(image.Bits()[i], Color32(c.expected, c.expected, c.expected, c.expected))
          << "radius " << c.radius << " pixel " << i;
  }
}

TEST(BoxBlur, RadiusOrPassesOfZeroOrLessLeaveTheImageUnchanged) {
  const TBitmap32 original = test::Noise(13, 7, 1);
  for (const auto& [radius, passes] : {std::pair{0, 3}, {3, 0}, {1000, 0}, {-2, 3}, {3, -1}}) {
    TBitmap32 image = original;
    BoxBlur(image, radius, passes);
    EXPECT_TRUE(image.SamePixels(original)) << radius << " " << passes;
  }
}

TEST(BoxBlur, OnePixelImageScalesEachChannelByNTimesTheWeightPerPass) {
  TBitmap32 image(1, 1, Color32(200, 100, 7, 255));
  BoxBlur(image, 3, 1);
  // One pass along the row and one along the column, each floor(v * 7 * 9362 / 65536).
  auto step = [](unsigned v) { return (v * 7 * 9362) >> 16; };
  EXPECT_EQ(image.Pixel(0, 0),
            Color32(step(step(200)), step(step(100)), step(step(7)), step(step(255))));
  EXPECT_EQ(image.Pixel(0, 0), Color32(198, 98, 5, 253));
}

TEST(BoxBlur, AgreesWithTheLiteralPaddedRunningSumsOnRandomImages) {
  struct Case {
    int width, height, radius, passes;
  };
  // Radii smaller than, equal to and far larger than the lines, and lines of one pixel.
  for (const Case c : {Case{17, 11, 1, 1}, Case{17, 11, 3, 3}, Case{9, 30, 8, 2}, Case{5, 4, 40, 2},
                       Case{1, 12, 3, 3}, Case{12, 1, 2, 1}}) {
    const TBitmap32 original = test::Noise(c.width, c.height, 7);
    TBitmap32 image = original;
    BoxBlur(image, c.radius, c.passes);
    EXPECT_TRUE(image.SamePixels(ReferenceBoxBlur(original, c.radius, c.passes)))
        << c.width << "x" << c.height << " r" << c.radius << " p" << c.passes;
  }
}

TEST(BoxBlur, BlursAlphaLikeTheColours) {
  TBitmap32 image(20, 1, 0);
  for (int x = 10; x < 20; ++x) image.SetPixel(x, 0, 0xFFFFFFFF);
  BoxBlur(image, 3, 1);
  EXPECT_EQ(AlphaOf(image.Pixel(2, 0)), 0);
  EXPECT_GT(AlphaOf(image.Pixel(9, 0)), 0);
  EXPECT_LT(AlphaOf(image.Pixel(9, 0)), 255);
  EXPECT_EQ(AlphaOf(image.Pixel(9, 0)), RedOf(image.Pixel(9, 0)));
}

TEST(GaussianKernel, TableSizesFollowTheTrimRule) {
  const auto& table = GaussianKernels();
  const std::pair<int, int> sizes[] = {{1, 2},   {2, 5},   {3, 8},   {4, 11},  {5, 14},
                                       {10, 30}, {20, 61}, {50, 99}, {51, 99}, {255, 99}};
  for (const auto& [radius, size] : sizes) EXPECT_EQ(table[radius].Size, size) << radius;
  EXPECT_NEAR(table[1].Weight(0), 0.40262f, 0.000005f);
  for (int r = 1; r <= 255; ++r) {
    const TGaussianKernel& k = table[r];
    double sum = 0;
    for (int n = -k.Size; n <= k.Size; ++n) sum += k.Weight(n);
    ASSERT_NEAR(sum, 1.0, 1e-6) << r;
    ASSERT_EQ(k.Weight(1), k.Weight(-1)) << r;
  }
}

TEST(GaussianKernel, RefusesANonPositiveRadius) {
  TGaussianKernel kernel;
  EXPECT_THROW(MakeGaussianKernel(kernel, 0, 255, 1), std::exception);
}

TEST(GaussianBlur, ImpulseSpreadsAsTheTruncatedWeights) {
  const TGaussianKernel& k = GaussianKernels()[3];
  std::vector<TColor32> line(41, 0);
  line[20] = 0xFFFFFFFF;
  BlurLine(line, k);
  for (int x = 0; x < 41; ++x) {
    const int n = x - 20;
    const auto expected =
        std::abs(n) <= k.Size ? static_cast<std::uint8_t>(255.0f * k.Weight(n)) : 0;
    EXPECT_EQ(RedOf(line[static_cast<std::size_t>(x)]), expected) << x;
    EXPECT_EQ(AlphaOf(line[static_cast<std::size_t>(x)]), expected) << x;
  }
}

TEST(GaussianBlur, RadiusZeroLeavesTheImageUnchangedAndUniformStaysNearlyUniform) {
  const TBitmap32 original = test::Noise(15, 10, 3);
  TBitmap32 image = original;
  GaussianBlur(image, 0);
  EXPECT_TRUE(image.SamePixels(original));

  TBitmap32 uniform(30, 20, Color32(200, 100, 50, 255));
  GaussianBlur(uniform, 10);
  const TColor32 first = uniform.Pixel(0, 0);
  for (std::size_t i = 0; i < uniform.PixelCount(); ++i) ASSERT_EQ(uniform.Bits()[i], first);
  // Truncation may lose one step per direction where the weights sum to just under 1.
  EXPECT_GE(RedOf(first), 198);
  EXPECT_GE(AlphaOf(first), 253);
}

TEST(GaussianBlur, BlursRowsThenColumnsWithEdgePixelsRepeated) {
  TBitmap32 image(9, 9, 0);
  image.SetPixel(0, 0, 0xFFFFFFFF);
  GaussianBlur(image, 1);
  // The corner pixel is repeated beyond both edges, so it keeps the weight of the taps that
  // fall outside: (w0 + w1 + w2) along the row, then again along the column.
  const TGaussianKernel& k = GaussianKernels()[1];
  const float edge = static_cast<float>(k.Weight(0) + k.Weight(1) + k.Weight(2));
  const auto rowValue = static_cast<int>(255 * edge);
  EXPECT_NEAR(RedOf(image.Pixel(0, 0)), static_cast<int>(rowValue * edge), 1);
  EXPECT_EQ(image.Pixel(8, 8), 0u);
  EXPECT_EQ(image.Pixel(0, 1), image.Pixel(1, 0));
}

TEST(GaussianBlur, FastPathGivesExactlyTheReferencePixels) {
  struct Case {
    int width, height, radius;
  };
  // Odd lengths (the two-at-a-time loop leaves one over), lines shorter than the kernel, a
  // single pixel, and radii over the whole table.
  for (const Case c :
       {Case{37, 23, 1}, Case{37, 23, 2}, Case{40, 31, 5}, Case{33, 64, 10}, Case{9, 7, 20},
        Case{1, 1, 3}, Case{1, 50, 7}, Case{50, 1, 50}, Case{16, 12, 255}}) {
    const TBitmap32 original = test::Noise(c.width, c.height, static_cast<unsigned>(c.radius));
    TBitmap32 fast = original;
    TBitmap32 reference = original;
    GaussianBlur(fast, static_cast<std::uint8_t>(c.radius));
    GaussianBlurReference(reference, static_cast<std::uint8_t>(c.radius));
    EXPECT_TRUE(fast.SamePixels(reference)) << c.width << "x" << c.height << " r" << c.radius;
    // A blur that changed nothing would prove nothing (one pixel stays as it is).
    EXPECT_TRUE(c.width * c.height == 1 || !fast.SamePixels(original))
        << c.width << "x" << c.height << " r" << c.radius;
  }
}

}  // namespace
}  // namespace quillfen

namespace quillfen {
namespace {

// The band-only blur must give the whole blur's pixels everywhere outside the inner
// rectangle: bands of every width (none, thinner and wider than the kernel), an inner
// rectangle touching the edges, reaching past them, and empty; on one thread and with the
// rows and columns split over three; in place, and into another image whose inside it must
// leave alone; with the fused lanes and with the plain ones.
TEST(GaussianBlurOutside, BandPixelsEqualTheWholeBlur) {
  const TBitmap32 source = test::Noise(97, 71, 21);
  const TRect inners[] = {{10, 8, 87, 63},  {1, 1, 96, 70},     {0, 0, 97, 30},   {40, 0, 97, 71},
                          {30, 20, 31, 21}, {-5, -5, 200, 200}, {50, 40, 50, 60}, {3, 35, 94, 36}};
  constexpr TColor32 kUntouched = 0x12345678;
  for (const int radius : {1, 5, 20}) {
    TBitmap32 whole = source;
    GaussianBlurReference(whole, static_cast<std::uint8_t>(radius));
    for (const TRect& r : inners)
      for (const int threads : {1, 3})
        for (const TBlurLoops loops : {TBlurLoops::Fast, TBlurLoops::Plain}) {
          TBitmap32 band = source;
          TBitmap32 apart(source.Width(), source.Height(), kUntouched);
          if (loops == TBlurLoops::Fast)
            GaussianBlurOutside(band, static_cast<std::uint8_t>(radius), r, threads);
          else
            GaussianBlurBand(band, band, static_cast<std::uint8_t>(radius), r, threads, loops);
          GaussianBlurBand(source, apart, static_cast<std::uint8_t>(radius), r, threads, loops);
          int differing = 0, touched = 0;
          for (int y = 0; y < source.Height(); ++y)
            for (int x = 0; x < source.Width(); ++x) {
              const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
              if (inside) {
                touched +=
                    apart.Pixel(x, y) != kUntouched || band.Pixel(x, y) != source.Pixel(x, y);
              } else {
                differing += band.Pixel(x, y) != whole.Pixel(x, y);
                differing += apart.Pixel(x, y) != whole.Pixel(x, y);
              }
            }
          EXPECT_EQ(differing, 0) << "radius " << radius << " inner " << r.Left << "," << r.Top
                                  << "," << r.Right << "," << r.Bottom << " threads " << threads
                                  << " plain " << (loops == TBlurLoops::Plain);
          EXPECT_EQ(touched, 0) << "radius " << radius << " inner " << r.Left << "," << r.Top << ","
                                << r.Right << "," << r.Bottom;
        }
  }
}

TEST(GaussianBlurBand, RadiusZeroCopiesTheBandAndADestinationOfAnotherSizeIsResized) {
  const TBitmap32 source = test::Noise(20, 12, 4);
  const TRect inner{5, 3, 15, 9};
  TBitmap32 dest(3, 3, 0xFFFFFFFF);
  GaussianBlurBand(source, dest, 0, inner, 1);
  ASSERT_EQ(dest.Width(), 20);
  ASSERT_EQ(dest.Height(), 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 5 && x < 15 && y >= 3 && y < 9;
      EXPECT_EQ(dest.Pixel(x, y), inside ? 0u : source.Pixel(x, y)) << x << "," << y;
    }
}

// The fused lanes must give the plain lanes' bytes for every kernel of the table: random
// lines, lines of 255 (the sums closest to an integer from below) and of 0 and 255 mixed,
// over lane counts that leave every kind of tail.
TEST(BlurLanes, FusedSumsEqualThePlainOnesForEveryKernel) {
  if (!blur::HaveFusedLanes()) GTEST_SKIP() << "no AVX2 with fused multiply-add";
  std::mt19937 rng(7);
  constexpr std::size_t kLanes = 77;
  const auto& table = GaussianKernels();
  for (int r = 1; r <= 255; ++r) {
    const TGaussianKernel& kernel = table[r];
    std::vector<float> weights;
    for (int n = -kernel.Size; n <= kernel.Size; ++n) weights.push_back(kernel.Weight(n));
    const int count = static_cast<int>(weights.size());
    ASSERT_TRUE(blur::FusedLanesExact(weights.data(), count)) << r;
    for (int fill = 0; fill < 3; ++fill) {
      std::vector<std::vector<std::uint8_t>> lines(static_cast<std::size_t>(count),
                                                   std::vector<std::uint8_t>(kLanes));
      std::vector<const std::uint8_t*> pointers;
      for (auto& line : lines) {
        for (auto& b : line)
          b = static_cast<std::uint8_t>(fill == 0 ? rng() : fill == 1 ? 255 : (rng() & 1) * 255);
        pointers.push_back(line.data());
      }
      const blur::TLaneTaps taps{pointers.data(), weights.data(), count};
      for (const std::size_t lanes : {kLanes, std::size_t{64}, std::size_t{8}, std::size_t{3}}) {
        std::vector<std::uint8_t> plain(lanes), fused(lanes);
        blur::BlurLanesPlain(taps, lanes, plain.data());
        blur::BlurLanesFused(taps, lanes, fused.data());
        ASSERT_EQ(plain, fused) << "radius " << r << " fill " << fill << " lanes " << lanes;
      }
    }
  }
}

TEST(BlurLanes, FusedSumsAreRefusedForTinyWeightsOrATotalAboveOne) {
  const float fine[] = {0.25f, 0.5f, 0.25f};
  EXPECT_TRUE(blur::FusedLanesExact(fine, 3));
  const float tiny[] = {std::ldexp(1.0f, -23), 0.5f, 0.5f};
  EXPECT_FALSE(blur::FusedLanesExact(tiny, 3));
  const float zero[] = {0.0f, 1.0f};
  EXPECT_FALSE(blur::FusedLanesExact(zero, 2));
  const float heavy[] = {0.5f, 0.51f};
  EXPECT_FALSE(blur::FusedLanesExact(heavy, 2));
}

}  // namespace
}  // namespace quillfen
