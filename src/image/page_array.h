// An uninitialised array of a trivial type for a working buffer as large as a picture (an
// encoder's coefficients, symbols and bytes), made again for every picture. From a quarter
// megabyte on it takes a block of whole huge pages from page_blocks' store of working
// blocks: filling it then costs a few page faults instead of one per 4 KiB, and the block
// given back serves the next picture's array of that size without any. Its Size() is then
// all the block holds. Smaller arrays use plain new, and so does every array under
// AddressSanitizer, which then checks each array's bounds as asked for.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "image/page_blocks.h"

namespace quillfen {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPageArraysChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPageArraysChecked = true;
#else
inline constexpr bool kPageArraysChecked = false;
#endif
#else
inline constexpr bool kPageArraysChecked = false;
#endif

template <class T>
class TPageArray {
  static_assert(std::is_trivial_v<T>);

 public:
  /// Arrays from this many bytes on are whole huge pages.
  static constexpr std::size_t kPagedFrom = std::size_t{256} << 10;

  TPageArray() noexcept = default;
  /// At least `count` elements, uninitialised. Throws std::bad_alloc.
  explicit TPageArray(std::size_t count) {
    constexpr std::size_t page = page_blocks::kPageBytes;
    if (count > (static_cast<std::size_t>(-1) - page) / sizeof(T))
      throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kPagedFrom || kPageArraysChecked) {
      FData = static_cast<T*>(::operator new(bytes));
      FSize = count;
      return;
    }
    FBlock = page_blocks::TakeScratch((bytes + page - 1) / page * page);
    FData = static_cast<T*>(FBlock.Pointer);
    FSize = FBlock.Bytes / sizeof(T);
  }
  ~TPageArray() { Reset(); }
  TPageArray(TPageArray&& other) noexcept
      : FData(std::exchange(other.FData, nullptr)),
        FSize(std::exchange(other.FSize, 0)),
        FBlock(std::exchange(other.FBlock, {})) {}
  TPageArray& operator=(TPageArray&& other) noexcept {
    if (this != &other) {
      Reset();
      FData = std::exchange(other.FData, nullptr);
      FSize = std::exchange(other.FSize, 0);
      FBlock = std::exchange(other.FBlock, {});
    }
    return *this;
  }
  TPageArray(const TPageArray&) = delete;
  TPageArray& operator=(const TPageArray&) = delete;

  T* Data() const noexcept { return FData; }
  std::size_t Size() const noexcept { return FSize; }

 private:
  void Reset() noexcept {
    if (FBlock.Pointer)
      page_blocks::GiveScratch(FBlock);
    else
      ::operator delete(FData);
    FData = nullptr;
    FSize = 0;
    FBlock = {};
  }

  T* FData = nullptr;
  std::size_t FSize = 0;
  page_blocks::TScratchBlock FBlock;  // empty for a small array
};

}  // namespace quillfen
