#include "image/page_blocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace quillfen::page_blocks {
namespace {

struct TKept {
  void* Pointer;
  std::size_t Bytes;
};

struct TCache {
  std::mutex Lock;
  std::vector<TKept> Blocks;  // oldest first
  std::size_t Bytes = 0;
  std::size_t MaxBlocks;
  std::size_t MaxBytes;
};

TCache& Cache() {
  static TCache cache{{}, {}, 0, kMaxKeptBlocks, kMaxKeptBytes};
  return cache;
}

TCache& ScratchCache() {
  static TCache cache{{}, {}, 0, kMaxScratchBlocks, kMaxScratchBytes};
  return cache;
}

thread_local bool tSkipClearing = false;

void Unmap(void* pointer, std::size_t bytes) noexcept { ::munmap(pointer, bytes); }

// A fresh block aligned to a whole page: one page more than needed is mapped, then the
// unaligned head and the tail are given back.
void* MapFresh(std::size_t bytes) {
  void* mapped = ::mmap(nullptr, bytes + kPageBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kPageBytes - 1) & ~(kPageBytes - 1);
  if (aligned > start) Unmap(mapped, aligned - start);
  const std::uintptr_t end = start + bytes + kPageBytes;
  if (end > aligned + bytes) Unmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
  void* block = reinterpret_cast<void*>(aligned);
  ::madvise(block, bytes, MADV_HUGEPAGE);  // a hint: without huge pages all still works
  return block;
}

// Removes and returns the smallest kept block of at least `bytes` (Pointer null when none).
TKept TakeBestFit(TCache& cache, std::size_t bytes) {
  auto best = cache.Blocks.end();
  for (auto it = cache.Blocks.begin(); it != cache.Blocks.end(); ++it)
    if (it->Bytes >= bytes && (best == cache.Blocks.end() || it->Bytes < best->Bytes)) best = it;
  if (best == cache.Blocks.end()) return {nullptr, 0};
  const TKept kept = *best;
  cache.Blocks.erase(best);
  cache.Bytes -= kept.Bytes;
  return kept;
}

// The same, cut down to `bytes`.
void* TakeKept(TCache& cache, std::size_t bytes) {
  const TKept kept = TakeBestFit(cache, bytes);
  if (kept.Bytes > bytes) Unmap(static_cast<char*>(kept.Pointer) + bytes, kept.Bytes - bytes);
  return kept.Pointer;
}

// Keeps a block given back, then drops the oldest ones while the cache is past its bounds.
void Keep(TCache& cache, void* pointer, std::size_t bytes) noexcept {
  if (bytes > cache.MaxBytes) return Unmap(pointer, bytes);
  const std::lock_guard<std::mutex> hold(cache.Lock);
  try {
    cache.Blocks.push_back({pointer, bytes});
  } catch (const std::bad_alloc&) {
    return Unmap(pointer, bytes);
  }
  cache.Bytes += bytes;
  while (cache.Blocks.size() > cache.MaxBlocks || cache.Bytes > cache.MaxBytes) {
    const TKept oldest = cache.Blocks.front();
    cache.Blocks.erase(cache.Blocks.begin());
    cache.Bytes -= oldest.Bytes;
    Unmap(oldest.Pointer, oldest.Bytes);
  }
}

// Moves the pages of a kept block of `keptBytes` to the start of a fresh aligned block of
// `bytes`: the pages already backed are used again and only the rest is new. When the move
// fails, the kept block goes and the fresh one serves alone.
void* GrowKept(const TKept& kept, std::size_t bytes) {
  void* target = nullptr;
  try {
    target = MapFresh(bytes);
  } catch (const std::bad_alloc&) {
    Unmap(kept.Pointer, kept.Bytes);
    throw;
  }
  void* moved = ::mremap(kept.Pointer, kept.Bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, target);
  if (moved == MAP_FAILED) {
    Unmap(kept.Pointer, kept.Bytes);
    return target;
  }
  ::madvise(moved, bytes, MADV_HUGEPAGE);
  return moved;
}

// Removes the largest kept block, if any.
bool TakeLargest(TCache& cache, TKept& largest) {
  if (cache.Blocks.empty()) return false;
  auto it = std::max_element(cache.Blocks.begin(), cache.Blocks.end(),
                             [](const TKept& a, const TKept& b) { return a.Bytes < b.Bytes; });
  largest = *it;
  cache.Blocks.erase(it);
  cache.Bytes -= largest.Bytes;
  return true;
}

void UnmapAll(TCache& cache) noexcept {
  for (const TKept& kept : cache.Blocks) Unmap(kept.Pointer, kept.Bytes);
  cache.Blocks.clear();
  cache.Bytes = 0;
}

void UnmapAllOf(TCache& cache) noexcept {
  const std::lock_guard<std::mutex> hold(cache.Lock);
  UnmapAll(cache);
}

std::size_t BytesOf(TCache& cache) noexcept {
  const std::lock_guard<std::mutex> hold(cache.Lock);
  return cache.Bytes;
}

}  // namespace

TBlock Take(std::size_t bytes) {
  TCache& cache = Cache();
  TKept largest{};
  bool grow = false;
  {
    const std::lock_guard<std::mutex> hold(cache.Lock);
    if (void* kept = TakeKept(cache, bytes)) return {kept, false};
    // None is large enough: the largest grows into the block, and the rest goes back to the
    // kernel before anything new is mapped.
    grow = TakeLargest(cache, largest);
    UnmapAll(cache);
  }
  if (!grow) return {MapFresh(bytes), true};
  return {GrowKept(largest, bytes), false};
}

void Give(void* pointer, std::size_t bytes) noexcept { Keep(Cache(), pointer, bytes); }

void Release() noexcept { UnmapAllOf(Cache()); }

std::size_t KeptBytes() noexcept { return BytesOf(Cache()); }

TScratchBlock TakeScratch(std::size_t bytes) {
  TCache& cache = ScratchCache();
  {
    const std::lock_guard<std::mutex> hold(cache.Lock);
    if (const TKept kept = TakeBestFit(cache, bytes); kept.Pointer)
      return {kept.Pointer, kept.Bytes};
  }
  return {MapFresh(bytes), bytes};
}

void GiveScratch(TScratchBlock block) noexcept { Keep(ScratchCache(), block.Pointer, block.Bytes); }

void ReleaseScratch() noexcept { UnmapAllOf(ScratchCache()); }

std::size_t KeptScratchBytes() noexcept { return BytesOf(ScratchCache()); }

TSkipClearing::TSkipClearing() noexcept : FBefore(tSkipClearing) { tSkipClearing = true; }
TSkipClearing::~TSkipClearing() { tSkipClearing = FBefore; }

bool ClearingSkipped() noexcept { return tSkipClearing; }

}  // namespace quillfen::page_blocks
