#include "image/page_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/bitmap32.h"
#include "image/page_array.h"

namespace quillfen {
namespace {

constexpr std::size_t kPage = page_blocks::kPageBytes;

class PageBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    page_blocks::Release();
    page_blocks::ReleaseScratch();
  }
  void TearDown() override {
    page_blocks::Release();
    page_blocks::ReleaseScratch();
  }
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

TEST_F(PageBlocks, WorkingBlocksAreKeptWholeAndApartFromPictures) {
  const page_blocks::TScratchBlock large = page_blocks::TakeScratch(3 * kPage);
  const page_blocks::TScratchBlock small = page_blocks::TakeScratch(kPage);
  ASSERT_EQ(large.Bytes, 3 * kPage);
  std::memset(large.Pointer, 0xAB, large.Bytes);
  page_blocks::GiveScratch(large);
  page_blocks::GiveScratch(small);
  EXPECT_EQ(page_blocks::KeptScratchBytes(), 4 * kPage);
  EXPECT_EQ(page_blocks::KeptBytes(), 0u);

  // A picture that none of them fits leaves them kept.
  { TBitmap32 picture(1024, 1024, 0); }
  EXPECT_EQ(page_blocks::KeptScratchBytes(), 4 * kPage);

  // The smallest block that fits serves whole, with what it held; one larger than any kept
  // block is fresh and leaves the others kept.
  const page_blocks::TScratchBlock again = page_blocks::TakeScratch(2 * kPage);
  EXPECT_EQ(again.Pointer, large.Pointer);
  EXPECT_EQ(again.Bytes, 3 * kPage);
  EXPECT_EQ(static_cast<const unsigned char*>(again.Pointer)[3 * kPage - 1], 0xAB);
  const page_blocks::TScratchBlock fresh = page_blocks::TakeScratch(4 * kPage);
  EXPECT_NE(fresh.Pointer, large.Pointer);
  EXPECT_EQ(page_blocks::KeptScratchBytes(), kPage);
  page_blocks::GiveScratch(again);
  page_blocks::GiveScratch(fresh);
  EXPECT_LE(page_blocks::KeptScratchBytes(), page_blocks::kMaxScratchBytes);
}

TEST_F(PageBlocks, AWorkingArrayGivesItsBlockBackForTheNextOne) {
  if (kPageArraysChecked) GTEST_SKIP() << "plain heap memory under AddressSanitizer";
  const std::size_t count = 600000;  // 2.4 MB of 32-bit values: two huge pages
  const std::uint32_t* first = nullptr;
  {
    TPageArray<std::uint32_t> symbols(count);
    ASSERT_EQ(symbols.Size(), 2 * kPage / sizeof(std::uint32_t));
    symbols.Data()[symbols.Size() - 1] = 7;
    first = symbols.Data();
    TPageArray<std::uint32_t> moved = std::move(symbols);
    EXPECT_EQ(symbols.Data(), nullptr);
    EXPECT_EQ(moved.Data(), first);
  }
  EXPECT_EQ(page_blocks::KeptScratchBytes(), 2 * kPage);
  TPageArray<std::uint32_t> next(count);
  EXPECT_EQ(next.Data(), first);
  EXPECT_EQ(page_blocks::KeptScratchBytes(), 0u);

  // A small array is plain heap memory of the size asked for.
  TPageArray<std::uint8_t> small(100);
  EXPECT_EQ(small.Size(), 100u);
  EXPECT_EQ(page_blocks::KeptScratchBytes(), 0u);
}

TEST_F(PageBlocks, WorkingBlocksKeepWithinTheirBounds) {
  std::vector<page_blocks::TScratchBlock> blocks;
  for (std::size_t i = 0; i < page_blocks::kMaxScratchBlocks + 3; ++i)
    blocks.push_back(page_blocks::TakeScratch(kPage));
  for (const page_blocks::TScratchBlock& block : blocks) page_blocks::GiveScratch(block);
  EXPECT_EQ(page_blocks::KeptScratchBytes(), page_blocks::kMaxScratchBlocks * kPage);
  const std::size_t huge = page_blocks::kMaxScratchBytes + kPage;
  page_blocks::GiveScratch(page_blocks::TakeScratch(huge));
  EXPECT_LE(page_blocks::KeptScratchBytes(), page_blocks::kMaxScratchBytes);
}

}  // namespace
}  // namespace quillfen
