/*
 * Keeps one process-wide count of claimed bytes under a mutex. Each thread finds its innermost
 * TDecodeMemoryClaim through a thread-local pointer, and nested claims remember the claim they
 * replaced. ClaimDecodeMemory raises that claim and may wait on the condition variable, which each
 * destructor that gives bytes back wakes.
 */
#include "base/memory_budget.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace quillfen {
namespace {

struct TBudget {
  std::mutex Lock;
  std::condition_variable Released;
  std::uint64_t Claimed = 0;
};

TBudget& Budget() {
  static TBudget budget;
  return budget;
}

thread_local TDecodeMemoryClaim* tClaim = nullptr;

}  // namespace

std::uint64_t DecodeMemoryBudget() {
  static const std::uint64_t budget = [] {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    const std::uint64_t machine =
        pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size)
                              : 0;
    // 16 bytes per pixel times 200 million pixels is 3.2 GB. On a machine with 4 GB the budget is
    // 2 GB instead.
    const std::uint64_t atLimit = kClaimPerPixel * 200'000'000;
    return machine > 0 ? std::min(atLimit, machine / 2) : atLimit;
  }();
  return budget;
}

TDecodeMemoryClaim::TDecodeMemoryClaim() : FOuter(tClaim) { tClaim = this; }

TDecodeMemoryClaim::~TDecodeMemoryClaim() {
  tClaim = FOuter;
  if (FBytes == 0) return;
  TBudget& budget = Budget();
  {
    std::lock_guard lock(budget.Lock);
    budget.Claimed -= FBytes;
  }
  budget.Released.notify_all();
}

void ClaimDecodeMemory(std::uint64_t bytes) {
  TDecodeMemoryClaim* claim = tClaim;
  if (claim == nullptr || bytes <= claim->FBytes) return;
  TBudget& budget = Budget();
  std::unique_lock lock(budget.Lock);
  const std::uint64_t more = bytes - claim->FBytes;
  if (claim->FBytes == 0) {
    const std::uint64_t limit = DecodeMemoryBudget();
    // Only a claim's first growth waits. It goes ahead once nothing else is claimed, so a picture
    // bigger than the whole budget still runs when it is alone.
    budget.Released.wait(lock, [&] {
      return budget.Claimed == 0 || (budget.Claimed < limit && more <= limit - budget.Claimed);
    });
  }
  budget.Claimed += more;
  claim->FBytes = bytes;
}

std::uint64_t ClaimedDecodeMemory() {
  TBudget& budget = Budget();
  std::lock_guard lock(budget.Lock);
  return budget.Claimed;
}

}  // namespace quillfen
