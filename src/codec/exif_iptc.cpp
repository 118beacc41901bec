/*
 * Decodes IPTC datasets from a Photoshop APP13 segment: checks the identifier, walks the 8BIM
 * resources, and reads the datasets of each 0x0404 resource. A failed or truncated read ends the
 * walk quietly, keeping whatever datasets were already collected.
 */
#include "codec/exif_iptc.h"

#include <cstring>
#include <span>

#include "base/byte_cursor.h"

namespace quillfen {
namespace {

constexpr char kPhotoshopId[] = "Photoshop 3.0";  // followed by a zero byte
constexpr std::uint16_t kIptcResource = 0x0404;
constexpr std::uint8_t kDatasetMarker = 0x1C;

void ReadDatasets(std::span<const std::uint8_t> block, TIPTCdata& iptc) {
  TByteCursor in(block);
  std::uint8_t marker = 0;
  // The walk stops at the first byte that is not 0x1C, or at the end of the block.
  while (in.U8(marker) && marker == kDatasetMarker) {
    TIPTCdata::TDataset dataset;
    std::uint32_t length = 0;
    // Each dataset header is a record number, a dataset number and a 2-byte big-endian length.
    if (!in.U8(dataset.Record) || !in.U8(dataset.Dataset) || !in.BigEndian(2, length)) return;
    if (length & 0x8000) return;  // extended lengths do not occur in JPEG IPTC blocks
    std::span<const std::uint8_t> value;
    if (!in.Bytes(length, value)) return;
    dataset.Value.assign(value.begin(), value.end());
    iptc.Datasets.push_back(std::move(dataset));
  }
}

}  // namespace

TIPTCdata DecodeIptc(const tSection& segment) {
  TIPTCdata iptc;
  TByteCursor in(segment.SegmentBytes);
  std::span<const std::uint8_t> id;
  // Skips the two length bytes, then compares all 14 bytes of the identifier, its closing zero
  // included.
  if (!in.Skip(2) || !in.Bytes(sizeof kPhotoshopId, id) ||
      std::memcmp(id.data(), kPhotoshopId, sizeof kPhotoshopId) != 0)
    return iptc;
  std::span<const std::uint8_t> signature;
  while (in.Bytes(4, signature) && std::memcmp(signature.data(), "8BIM", 4) == 0) {
    std::uint32_t resourceId = 0, size = 0;
    std::uint8_t nameLength = 0;
    if (!in.BigEndian(2, resourceId) || !in.U8(nameLength)) break;
    // The name is a Pascal string padded so that length byte and text are even in size.
    const std::size_t nameBytes = nameLength + ((nameLength + 1) % 2);
    std::span<const std::uint8_t> resource;
    if (!in.Skip(nameBytes) || !in.BigEndian(4, size) || !in.Bytes(size, resource)) break;
    // Several 0x0404 resources all append to the same list.
    if (resourceId == kIptcResource) ReadDatasets(resource, iptc);
    // Resource data is padded to an even size; a failed skip at the end simply makes the next
    // signature read fail.
    if (size % 2 == 1) in.Skip(1);
  }
  return iptc;
}

}  // namespace quillfen
