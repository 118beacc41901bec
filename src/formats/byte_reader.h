// A bounds-checked reader over the bytes of a file: every read checks its length against what is
// there and raises the decoder's error instead of reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_cursor.h"
#include "formats/decoder.h"

namespace quillfen::formats {

/// TByteCursor for the decoders: a read that does not fit raises DecodeError.
class TByteReader {
 public:
  TByteReader(TByteSpan data, const TDecodeContext& context) : FCursor(data), FContext(&context) {}

  std::size_t Position() const { return FCursor.Position(); }
  std::size_t Size() const { return FCursor.Size(); }
  std::size_t Remaining() const { return FCursor.Remaining(); }
  TByteSpan Data() const { return FCursor.Data(); }

  /// Moves to an absolute position; throws when it lies beyond the end.
  void Seek(std::size_t position) {
    if (!FCursor.Seek(position)) Truncated();
  }
  void Skip(std::size_t count) {
    if (!FCursor.Skip(count)) Truncated();
  }
  /// The next `count` bytes, and moves past them.
  TByteSpan Bytes(std::size_t count) {
    TByteSpan result;
    if (!FCursor.Bytes(count, result)) Truncated();
    return result;
  }
  /// A reader over the next `count` bytes only, and moves past them.
  TByteReader Sub(std::size_t count) { return TByteReader(Bytes(count), *FContext); }

  std::uint8_t U8() { return Bytes(1)[0]; }
  std::uint16_t U16LE() { return static_cast<std::uint16_t>(LittleEndianNumber(Bytes(2))); }
  std::uint32_t U32LE() { return LittleEndianNumber(Bytes(4)); }
  std::int32_t I32LE() { return static_cast<std::int32_t>(U32LE()); }
  std::uint16_t U16BE() { return static_cast<std::uint16_t>(BigEndianNumber(Bytes(2))); }
  std::uint32_t U32BE() { return BigEndianNumber(Bytes(4)); }
  std::int16_t I16BE() { return static_cast<std::int16_t>(U16BE()); }
  std::int32_t I32BE() { return static_cast<std::int32_t>(U32BE()); }

  [[noreturn]] void Truncated() const {
    throw DecodeError(*FContext, "the file is truncated or damaged");
  }

 private:
  TByteCursor FCursor;
  const TDecodeContext* FContext;
};

}  // namespace quillfen::formats
