// Bounds-checked reading of bytes in memory. Every read checks its length against what is
// left and reports failure instead of reading past the end; parsers of outside data build on
// it and raise their own errors where a failure is fatal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillfen {

/// The unsigned number the bytes stand for, most significant byte first (at most 4 bytes).
constexpr std::uint32_t BigEndianNumber(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (std::uint8_t b : bytes) value = (value << 8) | b;
  return value;
}

/// The unsigned number the bytes stand for, least significant byte first (at most 4 bytes).
constexpr std::uint32_t LittleEndianNumber(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

/// A read position in a span of bytes. A read that does not fit returns false and moves
/// nothing.
class TByteCursor {
 public:
  explicit TByteCursor(std::span<const std::uint8_t> data) : FData(data) {}

  std::size_t Position() const { return FPos; }
  std::size_t Size() const { return FData.size(); }
  std::size_t Remaining() const { return FData.size() - FPos; }
  std::span<const std::uint8_t> Data() const { return FData; }

  /// Moves to an absolute position, which may be the end.
  bool Seek(std::size_t position) {
    if (position > FData.size()) return false;
    FPos = position;
    return true;
  }
  bool Skip(std::size_t count) {
    if (count > Remaining()) return false;
    FPos += count;
    return true;
  }
  /// The next `count` bytes, and moves past them.
  bool Bytes(std::size_t count, std::span<const std::uint8_t>& out) {
    if (count > Remaining()) return false;
    out = FData.subspan(FPos, count);
    FPos += count;
    return true;
  }
  bool U8(std::uint8_t& value) {
    if (Remaining() < 1) return false;
    value = FData[FPos++];
    return true;
  }
  /// The next `count` (at most 4) bytes as a big-endian number.
  bool BigEndian(std::size_t count, std::uint32_t& value) {
    std::span<const std::uint8_t> bytes;
    if (!Bytes(count, bytes)) return false;
    value = BigEndianNumber(bytes);
    return true;
  }
  /// The next `count` (at most 4) bytes as a little-endian number.
  bool LittleEndian(std::size_t count, std::uint32_t& value) {
    std::span<const std::uint8_t> bytes;
    if (!Bytes(count, bytes)) return false;
    value = LittleEndianNumber(bytes);
    return true;
  }

 private:
  std::span<const std::uint8_t> FData;
  std::size_t FPos = 0;
};

}  // namespace quillfen
