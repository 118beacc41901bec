// The transform-once encoder against the plain encode: the same bytes for every shared photo
// at several qualities with both codecs' settings, and for small and odd-sized pictures whose
// edges need padding blocks; and the size it counts without encoding is the plain file's, or
// below a limit under it, a bound between the two.
#include "codec/jpeg_quality_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <random>

#include "base/error.h"
#include "image/resample.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

constexpr TJpegCodec kCodecs[] = {TJpegCodec::Library, TJpegCodec::Internal};

void ExpectSameAsPlainEncode(const TBitmap32& picture, std::initializer_list<int> qualities,
                             const std::string& what) {
  for (const TJpegCodec codec : kCodecs) {
    const std::string name = codec == TJpegCodec::Library ? " library" : " internal";
    TJpegQualityEncoder encoder(picture, codec), bounded(picture, codec);
    // The sizes first, as the search asks them, then the files in another order: a file
    // must not depend on what was counted before it.
    std::vector<std::size_t> counted;
    for (const int q : qualities) counted.push_back(encoder.Size(q));
    std::size_t i = counted.size();
    for (auto q = std::rbegin(qualities); q != std::rend(qualities); ++q) {
      const TJpegBytes plain = EncodeJpeg(picture, *q, codec);
      EXPECT_EQ(counted[--i], plain.size()) << what << " q=" << *q << name;
      const TJpegBytes fast = encoder.Encode(*q);
      EXPECT_EQ(fast.size(), plain.size()) << what << " q=" << *q << name;
      EXPECT_TRUE(fast == plain) << what << " q=" << *q << name;
      // Below the real size, a count may stop early: its answer must stay above the limit
      // and never pass the real size.
      for (const std::size_t limit : {plain.size() * 3 / 5, plain.size() - 1}) {
        const std::size_t bound = bounded.SizeWithin(*q, limit);
        EXPECT_GT(bound, limit) << what << " q=" << *q << name;
        EXPECT_LE(bound, plain.size()) << what << " q=" << *q << name;
      }
    }
  }
}

// A photo fitted into 1200x1200 (odd sizes included, as the fit rounds).
TBitmap32 FittedPhoto(const std::string& file) {
  TBitmap32 source;
  LoadJpegFile(source, file);
  const double scale = std::min(1200.0 / source.Width(), 1200.0 / source.Height());
  const int w = std::max(1, static_cast<int>(source.Width() * scale));
  const int h = std::max(1, static_cast<int>(source.Height() * scale));
  TBitmap32 fitted(w, h);
  StretchTransfer(fitted, 0, 0, w, h, source);
  return fitted;
}

class QualityEncoderPhotos : public testing::TestWithParam<std::string> {};

TEST_P(QualityEncoderPhotos, GivesThePlainEncodesBytes) {
  ExpectSameAsPlainEncode(FittedPhoto(test::TestData(GetParam())), {10, 37, 50, 75, 90, 99, 100},
                          GetParam());
}

std::vector<std::string> Photos() { return test::TestDataFiles("photos"); }

INSTANTIATE_TEST_SUITE_P(Shared, QualityEncoderPhotos, testing::ValuesIn(Photos()),
                         [](const auto& info) {
                           return test::ParamName(std::filesystem::path(info.param).stem());
                         });

TEST(QualityEncoder, SizeWithinALimitIsExactOrABoundAboveIt) {
  if (!test::HaveTestData()) GTEST_SKIP() << "no shared test data";
  const TBitmap32 picture = FittedPhoto(test::TestData("photos/mei_Nexus_4.jpg"));
  for (const TJpegCodec codec : kCodecs) {
    const std::size_t real = EncodeJpeg(picture, 80, codec).size();
    TJpegQualityEncoder encoder(picture, codec);
    // Far below, just below, at and above the real size; then a bound is refined on demand
    // and the file is still the plain one.
    for (const std::size_t limit : {std::size_t{0}, real / 2, real - 1, real, real + 1}) {
      const std::size_t size = encoder.SizeWithin(80, limit);
      if (limit >= real) {
        EXPECT_EQ(size, real) << limit;
      } else {
        EXPECT_GT(size, limit);
        EXPECT_LE(size, real);
      }
    }
    TJpegQualityEncoder fresh(picture, codec);
    EXPECT_GT(fresh.SizeWithin(80, real / 2), real / 2);
    EXPECT_TRUE(fresh.Encode(80) == EncodeJpeg(picture, 80, codec));
    EXPECT_EQ(fresh.Size(80), real);
  }
}

// The search's last steps: a quality within the limit, the next one just above it (its
// bytes packed to learn that), then the file of the first one, which must not be the other's;
// and the step back from 100 when that fits.
TEST(QualityEncoder, FileOfTheLastQualityWithinTheLimitAfterALargerOneWasCounted) {
  if (!test::HaveTestData()) GTEST_SKIP() << "no shared test data";
  const TBitmap32 picture = FittedPhoto(test::TestData("photos/mei_Kodak_Z1012_IS.jpg"));
  for (const TJpegCodec codec : kCodecs) {
    for (const int q : {20, 70, 98}) {
      const TJpegBytes within = EncodeJpeg(picture, q, codec);
      const TJpegBytes above = EncodeJpeg(picture, q + 1, codec);
      ASSERT_GT(above.size(), within.size());
      TJpegQualityEncoder encoder(picture, codec);
      // Just below the larger file: only its stuffed bytes tell that it is too big.
      const std::size_t limit = above.size() - 1;
      EXPECT_EQ(encoder.SizeWithin(q, limit), within.size()) << q;
      EXPECT_GT(encoder.SizeWithin(q + 1, limit), limit) << q;
      EXPECT_TRUE(encoder.Encode(q) == within) << q;
      EXPECT_TRUE(encoder.Encode(q + 1) == above) << q;
      EXPECT_TRUE(encoder.Encode(q) == within) << q;
    }
    // When 100 fits too, the result is 99, counted before it.
    TJpegQualityEncoder encoder(picture, codec);
    const std::size_t noLimit = std::numeric_limits<std::size_t>::max() / 2;
    for (const int q : {97, 98, 99, 100}) encoder.SizeWithin(q, noLimit);
    EXPECT_TRUE(encoder.Encode(99) == EncodeJpeg(picture, 99, codec));
    EXPECT_TRUE(encoder.Encode(98) == EncodeJpeg(picture, 98, codec));
  }
}

TEST(QualityEncoder, SmallAndOddSizesWithExtremeColours) {
  std::mt19937 random(13);
  const TColor32 extremes[] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00,
                               0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  const std::pair<int, int> sizes[] = {{1, 1},   {2, 3},   {7, 5},   {8, 8},  {9, 17},
                                       {16, 16}, {17, 16}, {33, 31}, {48, 1}, {101, 67}};
  for (const auto& [w, h] : sizes) {
    TBitmap32 noise(w, h), blocks(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        noise.SetPixel(x, y, random() | 0xFF000000u);
        blocks.SetPixel(x, y, extremes[((x / 3) + (y / 2)) % 8]);
      }
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    ExpectSameAsPlainEncode(noise, {1, 30, 75, 100}, "noise " + size);
    ExpectSameAsPlainEncode(blocks, {5, 95}, "blocks " + size);
  }
}

TEST(QualityEncoder, EmptyPictureIsRefused) {
  EXPECT_THROW(TJpegQualityEncoder(TBitmap32(), TJpegCodec::Library), Error);
}

}  // namespace
}  // namespace quillfen
