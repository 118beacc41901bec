#include "image/page_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/bitmap32.h"

namespace quillfen {
namespace {

constexpr std::size_t kPage = page_blocks::kPageBytes;

class PageBlocks : public ::testing::Test {
 protected:
  void SetUp() override { page_blocks::Release(); }
  void TearDown() override { page_blocks::Release(); }
};

TEST_F(PageBlocks, AGivenBlockIsTakenAgainCutToTheSizeAsked) {
  const page_blocks::TBlock fresh = page_blocks::Take(3 * kPage);
  EXPECT_TRUE(fresh.Fresh);
  std::memset(fresh.Pointer, 0xAB, 3 * kPage);
  page_blocks::Give(fresh.Pointer, 3 * kPage);
  EXPECT_EQ(page_blocks::KeptBytes(), 3 * kPage);

  // The smaller block asked for comes from the kept one, its tail given back to the kernel.
  const page_blocks::TBlock kept = page_blocks::Take(2 * kPage);
  EXPECT_FALSE(kept.Fresh);
  EXPECT_EQ(kept.Pointer, fresh.Pointer);
  EXPECT_EQ(page_blocks::KeptBytes(), 0u);
  EXPECT_EQ(static_cast<unsigned char*>(kept.Pointer)[2 * kPage - 1], 0xAB);

  // A block larger than any kept one grows out of the largest: its pages come along, the
  // rest is new, and every other kept block goes back to the kernel.
  std::memset(kept.Pointer, 0xCD, 2 * kPage);
  const page_blocks::TBlock other = page_blocks::Take(kPage);
  page_blocks::Give(kept.Pointer, 2 * kPage);
  page_blocks::Give(other.Pointer, kPage);
  EXPECT_EQ(page_blocks::KeptBytes(), 3 * kPage);
  const page_blocks::TBlock larger = page_blocks::Take(4 * kPage);
  EXPECT_FALSE(larger.Fresh);
  EXPECT_EQ(page_blocks::KeptBytes(), 0u);
  const auto* bytes = static_cast<const unsigned char*>(larger.Pointer);
  EXPECT_EQ(bytes[0], 0xCD);
  EXPECT_EQ(bytes[2 * kPage - 1], 0xCD);
  EXPECT_EQ(bytes[2 * kPage], 0);
  EXPECT_EQ(bytes[4 * kPage - 1], 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(larger.Pointer) % kPage, 0u);
  page_blocks::Give(larger.Pointer, 4 * kPage);
}

TEST_F(PageBlocks, KeepsNoMoreThanItsBounds) {
  // Taken all at once, so that none comes back from the cache.
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < page_blocks::kMaxKeptBlocks + 3; ++i)
    blocks.push_back(page_blocks::Take(kPage).Pointer);
  for (void* block : blocks) page_blocks::Give(block, kPage);
  EXPECT_EQ(page_blocks::KeptBytes(), page_blocks::kMaxKeptBlocks * kPage);

  // A block larger than the byte bound is unmapped at once.
  const std::size_t huge = page_blocks::kMaxKeptBytes + kPage;
  page_blocks::Give(page_blocks::Take(huge).Pointer, huge);
  EXPECT_LE(page_blocks::KeptBytes(), page_blocks::kMaxKeptBytes);
}

TEST_F(PageBlocks, APictureOnKeptMemoryStartsTransparentBlackUnlessUncleared) {
  const int side = 1024;  // 4 MiB: whole pages
  { TBitmap32 earlier(side, side, 0xFFFFFFFF); }
  ASSERT_GT(page_blocks::KeptBytes(), 0u);
  TBitmap32 image;
  image.SetSize(side, side);
  EXPECT_EQ(page_blocks::KeptBytes(), 0u);  // the earlier picture's block, reused
  std::size_t nonZero = 0;
  for (std::size_t i = 0; i < image.PixelCount(); ++i) nonZero += image.Bits()[i] != 0;
  EXPECT_EQ(nonZero, 0u);

  // Uncleared, the same block comes back as the earlier picture left it: nothing is spent
  // on clearing memory a decoder overwrites anyway.
  image.Clear(0x12345678);
  image = TBitmap32();
  TBitmap32 decoded;
  decoded.SetSizeUncleared(side, side);
  EXPECT_EQ(decoded.Pixel(side - 1, side - 1), 0x12345678u);
}

}  // namespace
}  // namespace quillfen
