#include "codec/exif_iptc.h"

#include <cstring>

namespace quillfen {
namespace {

constexpr char kPhotoshopId[] = "Photoshop 3.0";  // followed by a zero byte
constexpr std::uint16_t kIptcResource = 0x0404;
constexpr std::uint8_t kDatasetMarker = 0x1C;

// A bounded reader over [begin, end) of a byte string.
class TCursor {
 public:
  TCursor(const TByteString& bytes, std::size_t begin, std::size_t end)
      : FBytes(bytes), FPos(begin), FEnd(end) {}
  std::size_t Left() const { return FEnd - FPos; }
  std::size_t Pos() const { return FPos; }
  bool Skip(std::size_t n) {
    if (n > Left()) return false;
    FPos += n;
    return true;
  }
  bool Byte(std::uint8_t& value) {
    if (Left() < 1) return false;
    value = FBytes[FPos++];
    return true;
  }
  bool BigEndian(std::size_t count, std::uint32_t& value) {
    if (count > Left()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | FBytes[FPos++];
    return true;
  }

 private:
  const TByteString& FBytes;
  std::size_t FPos;
  std::size_t FEnd;
};

void ReadDatasets(const TByteString& bytes, std::size_t begin, std::size_t end, TIPTCdata& iptc) {
  TCursor in(bytes, begin, end);
  std::uint8_t marker = 0;
  while (in.Byte(marker) && marker == kDatasetMarker) {
    TIPTCdata::TDataset dataset;
    std::uint32_t length = 0;
    if (!in.Byte(dataset.Record) || !in.Byte(dataset.Dataset) || !in.BigEndian(2, length)) return;
    if (length & 0x8000) return;  // extended lengths do not occur in JPEG IPTC blocks
    if (length > in.Left()) return;
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(in.Pos());
    dataset.Value.assign(first, first + length);
    in.Skip(length);
    iptc.Datasets.push_back(std::move(dataset));
  }
}

}  // namespace

TIPTCdata DecodeIptc(const tSection& segment) {
  TIPTCdata iptc;
  const TByteString& bytes = segment.SegmentBytes;
  TCursor in(bytes, 0, bytes.size());
  if (!in.Skip(2) || in.Left() < sizeof kPhotoshopId ||
      std::memcmp(bytes.data() + in.Pos(), kPhotoshopId, sizeof kPhotoshopId) != 0)
    return iptc;
  in.Skip(sizeof kPhotoshopId);
  while (in.Left() >= 4 && std::memcmp(bytes.data() + in.Pos(), "8BIM", 4) == 0) {
    in.Skip(4);
    std::uint32_t id = 0, size = 0;
    std::uint8_t nameLength = 0;
    if (!in.BigEndian(2, id) || !in.Byte(nameLength)) break;
    // The name is a Pascal string padded so that length byte and text are even in size.
    const std::size_t nameBytes = nameLength + ((nameLength + 1) % 2);
    if (!in.Skip(nameBytes) || !in.BigEndian(4, size) || size > in.Left()) break;
    if (id == kIptcResource) ReadDatasets(bytes, in.Pos(), in.Pos() + size, iptc);
    in.Skip(size);
    if (size % 2 == 1) in.Skip(1);
  }
  return iptc;
}

}  // namespace quillfen
