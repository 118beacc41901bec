// The render's encoder tells each file's size before writing it: with the source's EXIF
// block and a colour profile in the head, the size counted is the size written (or, above a
// limit, a bound above it), and a quality is counted once however often the search asks.
#include "engine/render_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "codec/exif_data.h"
#include "image/resample.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

TBitmap32 SmallCopy(const TBitmap32& source, int w, int h) {
  TBitmap32 small(w, h);
  StretchTransfer(small, 0, 0, w, h, source);
  return small;
}

TEST(RenderEncoder, CountedSizeIsTheWrittenSizeWithMetadataAndProfile) {
  if (!test::HaveTestData()) GTEST_SKIP() << "no shared test data";
  const std::string file = test::TestData("photos/exifr_canon-dslr.jpg");
  TBitmap32 source;
  LoadJpegFile(source, file);
  const TBitmap32 picture = SmallCopy(source, 517, 345);
  TimgData metadata;
  ASSERT_TRUE(metadata.ReadMetadata(file));
  // A profile over two APP2 chunks.
  std::vector<std::uint8_t> profile(70000);
  std::generate(profile.begin(), profile.end(), [n = 0]() mutable { return n++ * 7 % 251; });
  for (const TJpegCodec codec : {TJpegCodec::Library, TJpegCodec::Internal}) {
    for (const bool withMetadata : {false, true}) {
      for (const bool withProfile : {false, true}) {
        TRenderEncoder encoder(
            picture, codec, withMetadata ? &metadata : nullptr,
            withProfile ? std::span<const std::uint8_t>(profile) : std::span<const std::uint8_t>());
        for (const int q : {95, 40, 95, 41, 40}) {
          const std::size_t size = encoder.EncodedSize(q);
          EXPECT_EQ(size, encoder.Output(q).size())
              << "q=" << q << " metadata " << withMetadata << " profile " << withProfile;
          // Within a limit the head's growth is counted too: exact at the size, above it
          // just below.
          const auto limit = static_cast<std::int64_t>(size);
          EXPECT_EQ(encoder.SizeWithin(q, limit), size);
          EXPECT_GT(static_cast<std::int64_t>(encoder.SizeWithin(q, limit - 1)), limit - 1);
        }
        EXPECT_EQ(encoder.SizesCounted(), 3);
        EXPECT_EQ(encoder.FilesEncoded(), 5);
      }
    }
  }
}

}  // namespace
}  // namespace quillfen
