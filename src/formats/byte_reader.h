// A bounds-checked reader over the bytes of a file: every read checks its length against what
// is there and raises the decoder's error instead of reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/decoder.h"

namespace quillfen::formats {

class TByteReader {
 public:
  TByteReader(TByteSpan data, const TDecodeContext& context) : FData(data), FContext(&context) {}

  std::size_t Position() const { return FPos; }
  std::size_t Size() const { return FData.size(); }
  std::size_t Remaining() const { return FData.size() - FPos; }
  TByteSpan Data() const { return FData; }

  /// Moves to an absolute position; throws when it lies beyond the end.
  void Seek(std::size_t position) {
    if (position > FData.size()) Truncated();
    FPos = position;
  }
  void Skip(std::size_t count) {
    if (count > Remaining()) Truncated();
    FPos += count;
  }
  /// The next `count` bytes, and moves past them.
  TByteSpan Bytes(std::size_t count) {
    if (count > Remaining()) Truncated();
    TByteSpan result = FData.subspan(FPos, count);
    FPos += count;
    return result;
  }
  /// A reader over the next `count` bytes only, and moves past them.
  TByteReader Sub(std::size_t count) { return TByteReader(Bytes(count), *FContext); }

  std::uint8_t U8() { return Bytes(1)[0]; }
  std::uint16_t U16LE() {
    TByteSpan b = Bytes(2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  }
  std::uint32_t U32LE() {
    TByteSpan b = Bytes(4);
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
  }
  std::int32_t I32LE() { return static_cast<std::int32_t>(U32LE()); }
  std::uint16_t U16BE() {
    TByteSpan b = Bytes(2);
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
  }
  std::uint32_t U32BE() {
    TByteSpan b = Bytes(4);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           std::uint32_t{b[3]};
  }
  std::int16_t I16BE() { return static_cast<std::int16_t>(U16BE()); }
  std::int32_t I32BE() { return static_cast<std::int32_t>(U32BE()); }

  [[noreturn]] void Truncated() const {
    throw DecodeError(*FContext, "the file is truncated or damaged");
  }

 private:
  TByteSpan FData;
  const TDecodeContext* FContext;
  std::size_t FPos = 0;
};

}  // namespace quillfen::formats
