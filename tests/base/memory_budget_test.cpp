// The decode memory the workers share: a claim that does not fit beside the others waits for
// them, one that fits or stands alone does not, and a claim that holds memory grows at once.
#include "base/memory_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quillfen {
namespace {

TEST(DecodeMemoryBudget, AClaimThatDoesNotFitWaitsForTheOthers) {
  const std::uint64_t budget = DecodeMemoryBudget();
  std::atomic<bool> firstHolds{false}, release{false}, secondDone{false};
  std::jthread first([&] {
    TDecodeMemoryClaim claim;
    ClaimDecodeMemory(budget - 100);
    firstHolds = true;
    while (!release) std::this_thread::yield();
  });
  while (!firstHolds) std::this_thread::yield();
  std::jthread second([&] {
    TDecodeMemoryClaim claim;
    ClaimDecodeMemory(1000);  // does not fit beside the first
    EXPECT_EQ(ClaimedDecodeMemory(), 1000u) << "granted while the first still held its claim";
    secondDone = true;
  });
  EXPECT_EQ(ClaimedDecodeMemory(), budget - 100);
  EXPECT_FALSE(secondDone);
  release = true;
  second.join();
  EXPECT_TRUE(secondDone);
  first.join();
  EXPECT_EQ(ClaimedDecodeMemory(), 0u);
}

TEST(DecodeMemoryBudget, AClaimAloneOrAlreadyHoldingNeverWaits) {
  const std::uint64_t budget = DecodeMemoryBudget();
  {
    TDecodeMemoryClaim claim;
    ClaimDecodeMemory(2 * budget);  // more than the budget, but no other claim holds anything
    EXPECT_EQ(claim.Bytes(), 2 * budget);
    ClaimDecodeMemory(budget);  // less than held: nothing changes
    EXPECT_EQ(ClaimedDecodeMemory(), 2 * budget);
  }
  EXPECT_EQ(ClaimedDecodeMemory(), 0u);
  std::atomic<bool> firstHolds{false}, release{false};
  std::jthread first([&] {
    TDecodeMemoryClaim claim;
    ClaimDecodeMemory(budget / 2);
    firstHolds = true;
    while (!release) std::this_thread::yield();
  });
  while (!firstHolds) std::this_thread::yield();
  {
    TDecodeMemoryClaim claim;
    ClaimDecodeMemory(budget / 4);  // fits beside the first
    ClaimDecodeMemory(budget);      // grows past the budget: at once, as it holds memory
    EXPECT_EQ(ClaimedDecodeMemory(), budget / 2 + budget);
  }
  release = true;
  first.join();
  // Without a claim on the thread, a decode takes what it needs and claims nothing.
  ClaimDecodeMemory(budget * 4);
  EXPECT_EQ(ClaimedDecodeMemory(), 0u);
}

}  // namespace
}  // namespace quillfen
