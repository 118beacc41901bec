/*
 * Checks the start-of-image marker and moves one position through the head's segments, one segment
 * per call to Next. Each payload is a view into the caller's bytes.
 */
#include "base/jpeg_segments.h"

namespace quillfen {
namespace {

constexpr std::uint8_t kMarkerStart = 0xFF;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kEndOfImage = 0xD9;

// Markers that stand alone, without a length field: TEM and RST0..RST7.
bool IsStandalone(std::uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace

bool StartsWithJpegSoi(std::span<const std::uint8_t> jpeg) {
  return jpeg.size() >= 2 && jpeg[0] == kMarkerStart && jpeg[1] == 0xD8;
}

TJpegStep TJpegSegmentWalker::Next(TJpegSegment& segment) {
  const bool strict = FMode == TMode::Strict;
  std::uint8_t marker = 0;
  for (;;) {
    if (strict) {
      // A strict walk needs the marker and its length field together, so a head cut off after "FF
      // xx" ends here as OutOfData.
      if (FPos + 4 > FData.size()) return TJpegStep::OutOfData;
      if (FData[FPos] != kMarkerStart) return TJpegStep::StrayByte;
    } else {
      while (FPos < FData.size() && FData[FPos] != kMarkerStart) ++FPos;
      if (FPos + 2 > FData.size()) return TJpegStep::OutOfData;
    }
    marker = FData[FPos + 1];
    // In FF FF the first byte is padding: move one byte and read the second FF as the marker
    // start.
    if (marker == kMarkerStart) {  // a fill byte
      ++FPos;
      continue;
    }
    if (marker == kStartOfScan || marker == kEndOfImage) {
      segment.Marker = marker;
      return TJpegStep::EndOfHead;
    }
    if (!strict && IsStandalone(marker)) {
      FPos += 2;
      continue;
    }
    break;
  }
  if (FPos + 4 > FData.size()) return TJpegStep::OutOfData;
  // The length is big-endian and counts its own two bytes. 00 10 gives 16, so the payload is the
  // 14 bytes after FPos + 4, and the walk moves 18 bytes on.
  const std::size_t length = std::size_t{FData[FPos + 2]} * 256 + FData[FPos + 3];
  if (length < 2) return TJpegStep::BadLength;
  if (FPos + 2 + length > FData.size()) return TJpegStep::Overrun;
  segment.Marker = marker;
  segment.Payload = FData.subspan(FPos + 4, length - 2);
  FPos += 2 + length;
  return TJpegStep::Segment;
}

}  // namespace quillfen
