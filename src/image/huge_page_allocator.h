// An allocator for picture-sized buffers: blocks of 2 MiB and more are aligned to 2 MiB and
// offered to the kernel as transparent huge pages. Touching a fresh 80 MB picture then costs
// a few dozen page faults instead of twenty thousand, which on a virtual machine is most of
// the time a decode or a resample of a large photo takes. Smaller blocks use plain new.
// Large blocks are mapped from the kernel and unmapped when freed, so a long batch hands
// every picture's memory back instead of leaving it to grow the heap.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace quillfen {

template <class T>
class THugePageAllocator {
 public:
  using value_type = T;
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;

  THugePageAllocator() noexcept = default;
  template <class U>
  THugePageAllocator(const THugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T) - kHugePage) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHugePage) return static_cast<T*>(::operator new(bytes));
    const std::size_t rounded = Rounded(bytes);
    // One huge page more than needed, then the unaligned head and the tail given back.
    void* mapped = ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + rounded + kHugePage;
    if (end > aligned + rounded)
      ::munmap(reinterpret_cast<void*>(aligned + rounded), end - aligned - rounded);
    void* p = reinterpret_cast<void*>(aligned);
    ::madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without huge pages all still works
    return static_cast<T*>(p);
  }

  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kHugePage)
      ::operator delete(p);
    else
      ::munmap(p, Rounded(n * sizeof(T)));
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

/// THugePageAllocator for pictures: every block it hands out is already zero (mapped blocks
/// come zeroed from the kernel, small ones are cleared), and a vector that grows with it
/// default-initialises its new elements instead of writing zeros over them. A fresh
/// picture's memory is then first touched by whatever fills it (a decoder, a resample), not
/// by a pass of zeros. Only for a vector that never shrinks and grows again: that would
/// show stale elements.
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
    T* p = THugePageAllocator<T>::allocate(n);
    if (n * sizeof(T) < THugePageAllocator<T>::kHugePage) std::memset(p, 0, n * sizeof(T));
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
