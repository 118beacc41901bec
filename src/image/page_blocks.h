// Picture-sized blocks of memory: whole 2 MiB pages mapped from the kernel, offered to it as
// transparent huge pages. A block given back is kept for the next picture instead of being
// unmapped at once. Touching freshly mapped memory costs more than decoding a photo into it
// (the kernel clears every page, and on a virtual machine the host backs it again), while a
// batch asks for blocks of the same few sizes picture after picture.
//
// The cache is small and bounded. A block asked for that no kept block can provide grows out
// of the largest kept one (its pages move, only the rest is new), and the others go back to the
// kernel first: new memory is never mapped beside kept blocks that could not serve.
// What it may add to a render's peak is a kept block waiting for the next picture while the
// rest of the render works in smaller memory.
#pragma once

#include <cstddef>

namespace quillfen::page_blocks {

constexpr std::size_t kPageBytes = std::size_t{2} << 20;
/// At most this many blocks and bytes are kept; the oldest go first.
constexpr std::size_t kMaxKeptBlocks = 8;
constexpr std::size_t kMaxKeptBytes = std::size_t{384} << 20;

struct TBlock {
  void* Pointer = nullptr;
  bool Fresh = false;  // straight from the kernel, so every byte is zero
};

/// A block of `bytes` (a multiple of kPageBytes), kept or fresh. Throws std::bad_alloc.
TBlock Take(std::size_t bytes);
/// Gives a block of `bytes` (as taken) back for the next Take.
void Give(void* pointer, std::size_t bytes) noexcept;
/// Unmaps every kept block.
void Release() noexcept;
/// How much is kept now.
std::size_t KeptBytes() noexcept;

/// Working buffers (an encoder's coefficients and symbols) are kept apart from pictures, in
/// a store of their own: a render asks for a handful of them, of a few sizes that repeat
/// picture after picture, beside its pictures. A kept block serves whole any request it fits
/// (the smallest such), and a request none fits maps a fresh block and leaves the kept ones
/// alone. At most this many blocks and bytes are kept there.
constexpr std::size_t kMaxScratchBlocks = 32;
constexpr std::size_t kMaxScratchBytes = std::size_t{64} << 20;

struct TScratchBlock {
  void* Pointer = nullptr;
  std::size_t Bytes = 0;  // what was mapped: at least what was asked for
};

/// A working block of at least `bytes` (a multiple of kPageBytes), its content undefined.
/// Throws std::bad_alloc.
TScratchBlock TakeScratch(std::size_t bytes);
/// Gives a working block back, as taken.
void GiveScratch(TScratchBlock block) noexcept;
/// Unmaps every kept working block.
void ReleaseScratch() noexcept;
/// How much working memory is kept now.
std::size_t KeptScratchBytes() noexcept;

/// While one lives on a thread, the pictures that thread sizes do not have their kept blocks
/// cleared: for a picture whose every pixel is written before anything reads it.
class TSkipClearing {
 public:
  TSkipClearing() noexcept;
  ~TSkipClearing();
  TSkipClearing(const TSkipClearing&) = delete;
  TSkipClearing& operator=(const TSkipClearing&) = delete;

 private:
  bool FBefore;
};
bool ClearingSkipped() noexcept;

}  // namespace quillfen::page_blocks
