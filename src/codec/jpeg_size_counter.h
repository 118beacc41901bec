// The exact length of the JPEG file libjpeg writes from a picture's DCT coefficients at one
// pair of quantisation tables, found without writing it: the blocks are quantised and turned
// into the entropy coder's symbols (DC differences, AC run/size, ZRL, EOB) in the order of
// the interleaved scan, the Huffman tables are built from their counts as libjpeg's
// optimising pass builds them (or fixed tables are used), and when the exact length is
// needed the symbols' bits are packed into the entropy-coded bytes, a 0x00 stuffed after
// every 0xFF; those bytes are kept, so the file can be written without coding it again. The
// marker segments (jpeg_markers.h) add a known length.
//
// The layout counted is the one our encoder settings give: JFIF header, two 8-bit
// quantisation tables, baseline frame, 4:2:0 YCbCr in one interleaved scan, no restarts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "codec/jpeg_forward.h"
#include "codec/jpeg_huffman.h"
#include "image/page_array.h"

namespace quillfen::jpeg {

/// Entropy-coded bytes: Data[0..Size), grown without being cleared first.
struct TPackedBytes {
  TPageArray<std::uint8_t> Data;
  std::size_t Size = 0;
};

/// A file's length in bytes, or when Exact is false a lower bound of it.
struct TSizeCount {
  std::size_t Bytes;
  bool Exact;
};

class TSizeCounter {
 public:
  /// `dct` must outlive the counter.
  explicit TSizeCounter(const TForwardTransform& dct);

  /// The file's length with `luma` and `chroma` (natural order) as quantisation tables,
  /// coded with `fixed` or, when it is null, with the optimal tables, which are then left
  /// in `used` (else `used` gets a copy of `fixed`). An exact length comes with the file's
  /// entropy-coded bytes in `entropy` (stuffed and padded, without markers). When the file
  /// is certainly longer than `limit`, a lower bound above `limit` is returned (not Exact):
  /// the length without byte stuffing, or, when part of the picture already needs more, a
  /// bound from that part's symbol counts, and then `used` and `entropy` are left as they
  /// were.
  TSizeCount Count(const std::uint16_t (&luma)[64], const std::uint16_t (&chroma)[64],
                   const TEntropyTables* fixed, TEntropyTables& used, std::size_t limit,
                   TPackedBytes& entropy);

 private:
  // Where the next `symbols` entries can go: the rest of the current chunk, or the next one
  // (made when missing). Call Written after filling them.
  std::uint32_t* RoomFor(std::size_t symbols);
  void Written(const std::uint32_t* end);
  // Quantises every block and gathers its symbols; stops early with a lower bound of the
  // file's length once that bound passes `limit`.
  std::optional<std::size_t> GatherSymbols(const std::uint16_t (&luma)[64],
                                           const std::uint16_t (&chroma)[64],
                                           const TEntropyTables* fixed, std::size_t limit);
  // A lower bound of the length of any file whose data begin with the symbols gathered so
  // far: no prefix code spends fewer bits than the counts' entropy.
  std::size_t PartialBound(const TEntropyTables* fixed) const;
  TSymbolCounts SlotCounts(int slot) const;
  // Packs the gathered symbols into `out` (room for twice their bits in bytes, plus 16);
  // returns the bytes written.
  std::size_t PackEntropy(const TEntropyTables& tables, std::uint8_t* out) const;
  std::uint64_t EntropyBits(const TEntropyTables& tables) const;

  const TForwardTransform& FDct;
  // One entry per symbol in scan order: its extra bits (low 16), the symbol (next 8) and
  // the table slot (next 2). They are kept in chunks, which the next count reuses: the
  // stream grows without copying and without touching fresh memory at every quality.
  struct TChunk {
    TPageArray<std::uint32_t> Data;
    std::size_t Used = 0;
  };
  std::vector<TChunk> FChunks;
  std::size_t FCurrent = 0;  // the chunk being filled
  // How often each symbol occurs, 256 per table slot.
  std::uint32_t FCounts[4 * 256];
};

}  // namespace quillfen::jpeg
