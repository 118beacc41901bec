#include "codec/jpeg_markers.h"

#include "codec/jpeg_quantiser.h"

namespace quillfen::jpeg {
namespace {

enum : std::uint8_t {
  kMarker = 0xFF,
  kSoi = 0xD8,
  kApp0 = 0xE0,
  kDqt = 0xDB,
  kSof0 = 0xC0,
  kDht = 0xC4,
  kSos = 0xDA,
  kEoi = 0xD9
};

// Segment lengths as the files carry them (the two length bytes included, the marker not).
constexpr std::size_t kJfifLength = 16, kDqtLength = 2 + 1 + 64;
constexpr std::size_t kSofLength = 8 + 3 * 3, kSosLength = 6 + 2 * 3;
constexpr std::size_t kDhtHeadLength = 2 + 1 + 16;

void Put16(TJpegBytes& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void PutMarker(TJpegBytes& out, std::uint8_t code) {
  out.push_back(kMarker);
  out.push_back(code);
}

void PutTable(TJpegBytes& out, int slot, const std::uint16_t (&table)[64]) {
  PutMarker(out, kDqt);
  Put16(out, kDqtLength);
  out.push_back(static_cast<std::uint8_t>(slot));  // 8-bit precision, table `slot`
  for (int k = 0; k < 64; ++k) out.push_back(static_cast<std::uint8_t>(table[kNaturalOrder[k]]));
}

// `index` is the table class (0 DC, 1 AC) in the high nibble and its slot in the low one.
void PutHuffman(TJpegBytes& out, std::uint8_t index, const THuffmanTable& table) {
  const int count = table.Count();
  PutMarker(out, kDht);
  Put16(out, kDhtHeadLength + static_cast<std::size_t>(count));
  out.push_back(index);
  out.insert(out.end(), table.Bits.begin() + 1, table.Bits.end());
  out.insert(out.end(), table.Values.begin(), table.Values.begin() + count);
}

}  // namespace

std::size_t MarkerBytes(const TEntropyTables& tables) {
  std::size_t dht = 0;
  for (const THuffmanTable& t : tables.Table)
    dht += 2 + kDhtHeadLength + static_cast<std::size_t>(t.Count());
  return 2 + (2 + kJfifLength) + 2 * (2 + kDqtLength) + (2 + kSofLength) + dht + (2 + kSosLength) +
         2;
}

void AppendHeaders(TJpegBytes& out, int width, int height, const std::uint16_t (&luma)[64],
                   const std::uint16_t (&chroma)[64], const TEntropyTables& tables) {
  PutMarker(out, kSoi);
  PutMarker(out, kApp0);
  Put16(out, kJfifLength);
  for (const std::uint8_t b : {'J', 'F', 'I', 'F', '\0'}) out.push_back(b);
  for (const std::uint8_t b : {1, 1, 0, 0, 1, 0, 1, 0, 0}) out.push_back(b);
  PutTable(out, 0, luma);
  PutTable(out, 1, chroma);
  PutMarker(out, kSof0);
  Put16(out, kSofLength);
  out.push_back(8);  // bits per sample
  Put16(out, static_cast<std::size_t>(height));
  Put16(out, static_cast<std::size_t>(width));
  out.push_back(3);
  // Component id, sampling (horizontal, vertical), quantisation table.
  for (const std::uint8_t b : {1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}) out.push_back(b);
  PutHuffman(out, 0x00, tables.Table[0]);
  PutHuffman(out, 0x10, tables.Table[1]);
  PutHuffman(out, 0x01, tables.Table[2]);
  PutHuffman(out, 0x11, tables.Table[3]);
  PutMarker(out, kSos);
  Put16(out, kSosLength);
  out.push_back(3);
  // Component id and its DC, AC tables; then spectral range 0..63, no approximation.
  for (const std::uint8_t b : {1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}) out.push_back(b);
}

void AppendEnd(TJpegBytes& out) { PutMarker(out, kEoi); }

}  // namespace quillfen::jpeg
