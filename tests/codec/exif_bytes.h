#pragma once

// Writers for hand-made Intel-order EXIF segments in the tests.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillfen::test {

using TBytes = std::vector<std::uint8_t>;

inline void Put16(TBytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32(TBytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

/// One 12-byte directory entry at `at`.
inline void Entry(TBytes& b, std::size_t at, std::uint16_t tag, std::uint16_t type,
                  std::uint32_t count, std::uint32_t value) {
  Put16(b, at, tag);
  Put16(b, at + 2, type);
  Put32(b, at + 4, count);
  Put32(b, at + 8, value);
}

}  // namespace quillfen::test
