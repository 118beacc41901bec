// Small helpers shared by the pixel filters.
#pragma once

#include <cstdint>

namespace quillfen {

/// Limits a filter result to a channel value: below 0 gives 0, above 255 gives 255.
constexpr std::uint8_t ClampByte(int v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace quillfen
