#include "codec/jpeg_size_counter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "codec/jpeg_entropy_packer.h"
#include "codec/jpeg_markers.h"
#include "codec/jpeg_quantiser.h"

namespace quillfen::jpeg {
namespace {

enum : int { kLumaDc = 0, kLumaAc = 1, kChromaDc = 2, kChromaAc = 3 };
constexpr std::uint32_t kZrl = 0xF0;
constexpr std::uint32_t kEob = 0x00;
// A block gives at most 64 symbols: one DC, then per AC coefficient one symbol at most, with
// a ZRL only standing for 16 coefficients and an EOB only after a zero.
constexpr std::size_t kMostSymbols = 64;
constexpr std::size_t kBlocksPerMcu = 6;
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
// Symbols per chunk of the stream (two megabytes: one huge page).
constexpr std::size_t kChunkSymbols = std::size_t{1} << 19;

// A coefficient's size category and its extra bits (for a negative value, the low bits of
// value - 1, as the standard codes it).
struct TCategory {
  std::uint32_t Size;
  std::uint32_t Bits;
};

constexpr TCategory CategoryOf(int value) {
  const auto magnitude = static_cast<std::uint32_t>(value < 0 ? -value : value);
  const auto size = static_cast<std::uint32_t>(std::bit_width(magnitude));
  const auto bits = static_cast<std::uint32_t>(value < 0 ? value - 1 : value);
  return {size, bits & ((std::uint32_t{1} << size) - 1)};
}

// The MCUs ahead of the one being counted whose blocks are fetched into the cache early:
// the four streams of blocks (two luma block rows, Cb, Cr) outrun the hardware's prefetch.
constexpr int kPrefetchAhead = 2;

// Asks for `blocks` consecutive blocks (128 bytes each) from `first` on.
void Prefetch(const std::int16_t* first, int blocks) {
  const auto* bytes = reinterpret_cast<const char*>(first);
  for (int line = 0; line < blocks * 2; ++line) __builtin_prefetch(bytes + 64 * line);
}

// Quantised AC values stay within +-1024 (8-bit samples: |DCT| <= 8192, divisor >= 8); the
// table covers twice that. Each value's extra bits (low 16) and size category (next 4).
constexpr int kAcRange = 2048;
constexpr auto kAcCoded = [] {
  std::array<std::uint32_t, 2 * kAcRange + 1> coded{};
  for (int v = -kAcRange; v <= kAcRange; ++v) {
    const TCategory c = CategoryOf(v);
    coded[static_cast<std::size_t>(v + kAcRange)] = c.Bits | c.Size << 16;
  }
  return coded;
}();

// Appends the symbols of blocks to a stream and counts them. An entry's bits 16..25 are the
// table slot and the symbol, which is also where the entry is counted in Counts (256 per
// slot). The caller makes room for kMostSymbols per block beforehand.
struct TSymbolWriter {
  std::uint32_t* Out;
  std::uint32_t* Counts;

  void Put(std::uint32_t entry) {
    *Out++ = entry;
    ++Counts[entry >> 16];
  }
  void Put(int slot, std::uint32_t symbol, std::uint32_t bits) {
    Put(bits | symbol << 16 | static_cast<std::uint32_t>(slot) << 24);
  }

  // One quantised block in zigzag order with its non-zero positions; `lastDc` is its
  // component's previous DC.
  void Block(const std::int16_t* q, std::uint64_t nonZero, int& lastDc, int dcSlot) {
    const TCategory dc = CategoryOf(q[0] - lastDc);
    lastDc = q[0];
    Put(dcSlot, dc.Size, dc.Bits);
    const auto acSlot = static_cast<std::uint32_t>(dcSlot + 1) << 24;
    const std::uint32_t zrl = acSlot | kZrl << 16;
    int previous = 0;
    for (std::uint64_t mask = nonZero & ~std::uint64_t{1}; mask != 0; mask &= mask - 1) {
      const int k = std::countr_zero(mask);
      int run = k - previous - 1;
      for (; run > 15; run -= 16) Put(zrl);
      Put(kAcCoded[static_cast<std::size_t>(q[k] + kAcRange)] | acSlot |
          static_cast<std::uint32_t>(run) << 20);
      previous = k;
    }
    if (previous != 63) Put(acSlot | kEob << 16);
  }

  // A padding block of a partial MCU: zero AC and its predecessor's DC, so a difference of 0.
  void Padding() {
    Put(kLumaDc, 0, 0);
    Put(kLumaAc, kEob, 0);
  }
};

}  // namespace

TSizeCounter::TSizeCounter(const TForwardTransform& dct) : FDct(dct) {}

TSymbolCounts TSizeCounter::SlotCounts(int slot) const {
  TSymbolCounts counts;
  std::copy_n(FCounts + slot * 256, 256, counts.begin());
  return counts;
}

std::uint32_t* TSizeCounter::RoomFor(std::size_t symbols) {
  if (FChunks.empty()) FChunks.emplace_back();
  for (;;) {
    TChunk& chunk = FChunks[FCurrent];
    if (chunk.Data.Size() - chunk.Used >= symbols) return chunk.Data.Data() + chunk.Used;
    if (chunk.Used == 0) {
      chunk.Data = TPageArray<std::uint32_t>(std::max(symbols, kChunkSymbols));
      continue;
    }
    if (++FCurrent == FChunks.size()) FChunks.emplace_back();
    FChunks[FCurrent].Used = 0;
  }
}

void TSizeCounter::Written(const std::uint32_t* end) {
  TChunk& chunk = FChunks[FCurrent];
  chunk.Used = static_cast<std::size_t>(end - chunk.Data.Data());
}

std::size_t TSizeCounter::PartialBound(const TEntropyTables* fixed) const {
  // The markers with empty tables, then the symbols each table must code at least.
  std::size_t markers = MarkerBytes(TEntropyTables{});
  double entropy = 0;
  for (int s = 0; s < 4; ++s) {
    std::uint64_t total = 0;
    int distinct = 0;
    double sumNLogN = 0;
    for (const std::uint32_t n : SlotCounts(s)) {
      if (n == 0) continue;
      ++distinct;
      total += n;
      sumNLogN += n * std::log2(static_cast<double>(n));
    }
    markers += static_cast<std::size_t>(fixed ? fixed->Table[s].Count() : distinct);
    if (total != 0)
      entropy += static_cast<double>(total) * std::log2(static_cast<double>(total)) - sumNLogN;
  }
  std::uint64_t bits = 0;
  if (fixed) {
    bits = EntropyBits(*fixed);
  } else {
    // Extra bits exactly, codes by their entropy, less a margin for the logarithms' rounding.
    for (int s = 0; s < 4; ++s)
      for (std::uint32_t symbol = 0; symbol < 256; ++symbol)
        bits += std::uint64_t{FCounts[s * 256 + symbol]} * (symbol & 15);
    const double safe = entropy * (1 - 1e-9) - 64;
    if (safe > 0) bits += static_cast<std::uint64_t>(safe);
  }
  return markers + bits / 8;
}

std::optional<std::size_t> TSizeCounter::GatherSymbols(const std::uint16_t (&luma)[64],
                                                       const std::uint16_t (&chroma)[64],
                                                       const TEntropyTables* fixed,
                                                       std::size_t limit) {
  const TQuantiser lumaQ(luma), chromaQ(chroma);
  FCurrent = 0;
  for (TChunk& chunk : FChunks) chunk.Used = 0;
  std::fill(std::begin(FCounts), std::end(FCounts), 0u);
  const TDctPlane& y = FDct.Plane[0];
  const TDctPlane& cb = FDct.Plane[1];
  const TDctPlane& cr = FDct.Plane[2];
  alignas(32) std::int16_t q[64];
  int lastDc[3] = {0, 0, 0};
  // A sixteenth of the picture between two looks at the bound.
  const int checkEvery = std::max(1, cb.BlocksHigh / 16);
  // One MCU: 2x2 luma blocks (those past the picture's blocks are padding), one Cb, one Cr.
  for (int row = 0; row < cb.BlocksHigh; ++row) {
    TSymbolWriter writer{
        RoomFor(static_cast<std::size_t>(cb.BlocksWide) * kBlocksPerMcu * kMostSymbols), FCounts};
    for (int col = 0; col < cb.BlocksWide; ++col) {
      if (col + kPrefetchAhead < cb.BlocksWide) {
        const int ahead = col + kPrefetchAhead;
        for (int r = 2 * row; r < std::min(2 * row + 2, y.BlocksHigh); ++r)
          Prefetch(y.Block(r, std::min(2 * ahead, y.BlocksWide - 1)), 2);
        Prefetch(cb.Block(row, ahead), 2);
        Prefetch(cr.Block(row, ahead), 2);
      }
      for (int r = 2 * row; r < 2 * row + 2; ++r)
        for (int c = 2 * col; c < 2 * col + 2; ++c) {
          if (r >= y.BlocksHigh || c >= y.BlocksWide) {
            writer.Padding();
            continue;
          }
          writer.Block(q, lumaQ.QuantiseZigzag(y.Block(r, c), q), lastDc[0], kLumaDc);
        }
      writer.Block(q, chromaQ.QuantiseZigzag(cb.Block(row, col), q), lastDc[1], kChromaDc);
      writer.Block(q, chromaQ.QuantiseZigzag(cr.Block(row, col), q), lastDc[2], kChromaDc);
    }
    Written(writer.Out);
    if (limit != kNoLimit && (row + 1) % checkEvery == 0 && row + 1 < cb.BlocksHigh) {
      if (const std::size_t bound = PartialBound(fixed); bound > limit) return bound;
    }
  }
  return std::nullopt;
}

std::size_t TSizeCounter::PackEntropy(const TEntropyTables& tables, std::uint8_t* out) const {
  const TSymbolCodes codes = SymbolCodesOf(tables);
  TEntropyPacker packer(codes, out);
  for (std::size_t n = 0; n < FChunks.size() && n <= FCurrent; ++n)
    packer.Put(FChunks[n].Data.Data(), FChunks[n].Data.Data() + FChunks[n].Used);
  return static_cast<std::size_t>(packer.Finish() - out);
}

std::uint64_t TSizeCounter::EntropyBits(const TEntropyTables& tables) const {
  std::uint64_t bits = 0;
  for (int s = 0; s < 4; ++s) {
    const THuffmanCodes codes = CodesOf(tables.Table[s]);
    for (std::uint32_t symbol = 0; symbol < 256; ++symbol)
      bits += std::uint64_t{FCounts[s * 256 + symbol]} * (codes.Length[symbol] + (symbol & 15));
  }
  return bits;
}

TSizeCount TSizeCounter::Count(const std::uint16_t (&luma)[64], const std::uint16_t (&chroma)[64],
                               const TEntropyTables* fixed, TEntropyTables& used, std::size_t limit,
                               TPackedBytes& entropy) {
  if (const auto bound = GatherSymbols(luma, chroma, fixed, limit)) return {*bound, false};
  TEntropyTables tables;
  if (fixed) {
    tables = *fixed;
  } else {
    for (int s = 0; s < 4; ++s) tables.Table[s] = OptimalTable(SlotCounts(s));
  }
  // Without the stuffed bytes, the data fill at least this many bytes (the last one padded).
  const std::size_t unstuffed = (EntropyBits(tables) + 7) / 8;
  if (MarkerBytes(tables) + unstuffed > limit) return {MarkerBytes(tables) + unstuffed, false};
  used = tables;
  // Stuffing at most doubles the bytes; the packer writes whole words.
  if (const std::size_t room = 2 * unstuffed + 16; entropy.Data.Size() < room)
    entropy.Data = TPageArray<std::uint8_t>(room);
  entropy.Size = PackEntropy(used, entropy.Data.Data());
  return {MarkerBytes(used) + entropy.Size, true};
}

}  // namespace quillfen::jpeg
