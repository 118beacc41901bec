// An allocator for picture-sized buffers: blocks of 2 MiB and more are whole huge pages from
// page_blocks (aligned to 2 MiB and offered to the kernel as transparent huge pages, so that
// touching a fresh 80 MB picture costs a few dozen page faults instead of twenty thousand).
// Smaller blocks use plain new. A large block given back is kept for the next picture within
// the bounds page_blocks sets, and unmapped otherwise, so a long batch does not grow the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "image/page_blocks.h"

namespace quillfen {

template <class T>
class THugePageAllocator {
 public:
  using value_type = T;
  static constexpr std::size_t kHugePage = page_blocks::kPageBytes;

  THugePageAllocator() noexcept = default;
  template <class U>
  THugePageAllocator(const THugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return Allocate(n).first; }

  /// The block and whether it is known to be all zero (a block straight from the kernel).
  std::pair<T*, bool> Allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T) - kHugePage) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHugePage) return {static_cast<T*>(::operator new(bytes)), false};
    const page_blocks::TBlock block = page_blocks::Take(Rounded(bytes));
    return {static_cast<T*>(block.Pointer), block.Fresh};
  }

  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kHugePage)
      ::operator delete(p);
    else
      page_blocks::Give(p, Rounded(n * sizeof(T)));
  }

  template <class U>
  bool operator==(const THugePageAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static std::size_t Rounded(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
  }
};

/// THugePageAllocator for pictures: every block it hands out is zero (fresh mapped blocks
/// come zeroed from the kernel; kept and small ones are cleared, unless the thread holds a
/// page_blocks::TSkipClearing), and a vector that grows with it default-initialises its new
/// elements instead of writing zeros over them. A fresh picture's memory is then first
/// touched by whatever fills it (a decoder, a resample), not by a pass of zeros. Only for a
/// vector that never shrinks and grows again: that would show stale elements.
template <class T>
class TZeroedPageAllocator : public THugePageAllocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = TZeroedPageAllocator<U>;
  };

  TZeroedPageAllocator() noexcept = default;
  template <class U>
  TZeroedPageAllocator(const TZeroedPageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    const auto [p, zero] = THugePageAllocator<T>::Allocate(n);
    if (!zero && !page_blocks::ClearingSkipped()) std::memset(p, 0, n * sizeof(T));
    return p;
  }

  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;  // default-initialised: the block is zero already
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

}  // namespace quillfen
