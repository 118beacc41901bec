#include "codec/jpeg_huffman.h"

#include <limits>
#include <numeric>

namespace quillfen::jpeg {
namespace {

constexpr int kReserved = 256;    // the extra symbol that keeps the all-ones code unused
constexpr int kLongestCode = 32;  // longest code the merging can give for 257 symbols

struct TTree {
  std::array<std::uint64_t, 257> Count{};
  std::array<int, 257> CodeSize{};
  std::array<int, 257> Next{};  // the next symbol in the same subtree, or -1
  std::array<int, 257> Live{};  // symbols with a count, ascending
  int LiveCount = 0;
};

// The symbol of the smallest count (the highest one among equal counts), except `other`.
int Smallest(const TTree& t, int other) {
  int found = -1;
  std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
  for (int n = 0; n < t.LiveCount; ++n) {
    const int i = t.Live[n];
    if (t.Count[i] != 0 && t.Count[i] <= best && i != other) {
      best = t.Count[i];
      found = i;
    }
  }
  return found;
}

// Every symbol of the subtree starting at `s` gets one bit longer; returns its last symbol.
int Deepen(TTree& t, int s) {
  ++t.CodeSize[s];
  while (t.Next[s] >= 0) {
    s = t.Next[s];
    ++t.CodeSize[s];
  }
  return s;
}

// Merges the two rarest subtrees until one is left (Annex K.2).
void BuildCodeSizes(TTree& t) {
  for (;;) {
    const int c1 = Smallest(t, -1);
    const int c2 = Smallest(t, c1);
    if (c2 < 0) return;
    t.Count[c1] += t.Count[c2];
    t.Count[c2] = 0;
    const int tail = Deepen(t, c1);
    t.Next[tail] = c2;
    Deepen(t, c2);
  }
}

// Moves codes longer than 16 bits up (Annex K.3), then drops the reserved code point, which
// is one of the longest codes.
void LimitLengths(std::array<int, kLongestCode + 1>& bits) {
  for (int i = kLongestCode; i > 16; --i) {
    while (bits[i] > 0) {
      int j = i - 2;
      while (bits[j] == 0) --j;
      bits[i] -= 2;
      bits[i - 1] += 1;
      bits[j + 1] += 2;
      bits[j] -= 1;
    }
  }
  int i = 16;
  while (bits[i] == 0) --i;
  bits[i] -= 1;
}

}  // namespace

int THuffmanTable::Count() const { return std::accumulate(Bits.begin() + 1, Bits.end(), 0); }

THuffmanTable OptimalTable(const TSymbolCounts& counts) {
  TTree t;
  for (int i = 0; i < 256; ++i) {
    t.Count[i] = counts[i];
    if (counts[i] != 0) t.Live[t.LiveCount++] = i;
  }
  t.Count[kReserved] = 1;
  t.Live[t.LiveCount++] = kReserved;
  t.Next.fill(-1);
  BuildCodeSizes(t);

  std::array<int, kLongestCode + 1> bits{};
  for (int n = 0; n < t.LiveCount; ++n) ++bits[t.CodeSize[t.Live[n]]];
  LimitLengths(bits);

  THuffmanTable table;
  for (int l = 1; l <= 16; ++l) table.Bits[l] = static_cast<std::uint8_t>(bits[l]);
  // Symbols by their length before the limiting, then by value; the counts above then hand
  // out the (possibly shortened or lengthened) lengths in that order.
  int p = 0;
  for (int size = 1; size <= kLongestCode; ++size)
    for (int n = 0; n < t.LiveCount; ++n)
      if (const int s = t.Live[n]; s != kReserved && t.CodeSize[s] == size)
        table.Values[p++] = static_cast<std::uint8_t>(s);
  return table;
}

THuffmanCodes CodesOf(const THuffmanTable& table) {
  THuffmanCodes codes;
  std::uint32_t code = 0;
  int k = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int n = 0; n < table.Bits[length]; ++n, ++k) {
      codes.Code[table.Values[k]] = static_cast<std::uint16_t>(code++);
      codes.Length[table.Values[k]] = static_cast<std::uint8_t>(length);
    }
    code <<= 1;
  }
  return codes;
}

}  // namespace quillfen::jpeg
