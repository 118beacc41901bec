// The entropy coder's last step: symbols, already counted and given their Huffman codes,
// packed into the bytes of the scan, high bit first, a 0x00 stuffed after every 0xFF byte and
// the last byte filled with 1 bits.
//
// A symbol comes as a stream entry of the size counter: its extra bits (low 16), the symbol
// (next 8) and the table slot (next 2). TSymbolCodes holds, per slot and symbol, the code
// shifted over its extra bits and the length of both. Two packers give the same bytes: a
// plain one that flushes a 32-bit word whenever one is full, and a fast one without a branch
// on the data (jpeg_entropy_packer.cpp says how).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codec/jpeg_huffman.h"

namespace quillfen::jpeg {

/// Per entry's bits 16..25 (slot * 256 + symbol): the code shifted over the symbol's extra
/// bits, times 256, plus the length of code and extra bits together.
struct TSymbolCodes {
  std::array<std::uint64_t, 4 * 256> Coded{};
};

TSymbolCodes SymbolCodesOf(const TEntropyTables& tables);

/// Packs entries one range after another into `out`, which needs room for twice the bytes
/// of their bits plus 16 (the fast packer stores 8 bytes ahead of what it has written).
class TEntropyPacker {
 public:
  TEntropyPacker(const TSymbolCodes& codes, std::uint8_t* out) : FCoded(codes.Coded), FOut(out) {}
  /// The fast path.
  void Put(const std::uint32_t* first, const std::uint32_t* last);
  /// The plain path; a packer uses one of the two throughout.
  void PutPlain(const std::uint32_t* first, const std::uint32_t* last);
  /// Fills the last byte and returns the end of the bytes written.
  std::uint8_t* Finish();

 private:
  const std::array<std::uint64_t, 4 * 256>& FCoded;
  std::uint8_t* FOut;
  // Bits not yet written, from the top of FBits; FHeld of them.
  std::uint64_t FBits = 0;
  int FHeld = 0;
};

}  // namespace quillfen::jpeg
