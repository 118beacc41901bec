// The memory that whole-picture decodes of parallel workers share. A worker claims what the
// picture it is about to decode needs, as soon as the header tells its size; when the other
// workers' claims leave too little, it waits for them to finish their files instead of
// taking the memory at the same time. A picture that needs more than the whole budget is
// decoded alone. Decodes on a thread without a claim (the desktop's preview, tools, tests)
// take memory as before.
#pragma once

#include <cstdint>

namespace quillfen {

/// What a whole-picture decode claims per pixel: the source picture and what a render at full
/// size holds beside it (the rendered picture and the encoder's buffers).
constexpr std::uint64_t kClaimPerPixel = 16;

/// The bytes the workers' claims may hold together: what one picture at the default pixel
/// limit (200 megapixels) claims, 3.2 GB, or half the machine's memory when that is less.
std::uint64_t DecodeMemoryBudget();

/// A worker's claim, held for one file from its load to the end of its render. Made on the
/// worker's thread; while it lives, ClaimDecodeMemory on that thread counts against it.
class TDecodeMemoryClaim {
 public:
  TDecodeMemoryClaim();
  ~TDecodeMemoryClaim();
  TDecodeMemoryClaim(const TDecodeMemoryClaim&) = delete;
  TDecodeMemoryClaim& operator=(const TDecodeMemoryClaim&) = delete;
  std::uint64_t Bytes() const { return FBytes; }

 private:
  friend void ClaimDecodeMemory(std::uint64_t bytes);
  std::uint64_t FBytes = 0;
  TDecodeMemoryClaim* FOuter;
};

/// Raises the claim of this thread to at least `bytes`. The first claim of a file waits
/// while the other claims leave less than `bytes` of the budget (never when no other claim
/// holds anything); a claim that holds memory already grows at once, so that two workers
/// never wait for each other. Without a claim on this thread, nothing happens.
void ClaimDecodeMemory(std::uint64_t bytes);

/// How many bytes all claims hold now.
std::uint64_t ClaimedDecodeMemory();

}  // namespace quillfen
