// Huffman tables as a JPEG file's DHT segment holds them (code counts per length and the
// symbols in code order), the optimal table for a set of symbol counts built exactly as
// libjpeg builds it when it optimises the coding, and the code of every symbol.
#pragma once

#include <array>
#include <cstdint>

namespace quillfen::jpeg {

/// Bits[l] codes of length l (1..16; Bits[0] unused), Values the symbols in code order.
struct THuffmanTable {
  std::array<std::uint8_t, 17> Bits{};
  std::array<std::uint8_t, 256> Values{};
  /// How many symbols the table codes (the DHT segment carries one byte per symbol).
  int Count() const;
};

/// The four tables of a file, by slot: luma DC, luma AC, chroma DC, chroma AC.
struct TEntropyTables {
  THuffmanTable Table[4];
};

/// How often each symbol (0..255) occurs.
using TSymbolCounts = std::array<std::uint32_t, 256>;

/// The optimal table for `counts`: the code lengths of the standard's procedure (Annex K.2)
/// with one extra symbol of count 1 so that no code is all ones, two smallest counts merged
/// first (among equal counts, the higher symbol), lengths limited to 16 (Annex K.3), the
/// reserved code point dropped, and symbols ordered by length, then value.
THuffmanTable OptimalTable(const TSymbolCounts& counts);

/// Each symbol's code (right-aligned) and length in bits; length 0 for a symbol not coded.
struct THuffmanCodes {
  std::array<std::uint16_t, 256> Code{};
  std::array<std::uint8_t, 256> Length{};
};

/// The canonical codes of `table` (the standard's Annex C).
THuffmanCodes CodesOf(const THuffmanTable& table);

}  // namespace quillfen::jpeg
