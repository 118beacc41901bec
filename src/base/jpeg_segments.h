// Walking the marker segments at the head of a JPEG file (everything before the first scan),
// for the readers that look for a profile, the frame header or the picture size without
// decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillfen {

/// True when the bytes start with the JPEG start-of-image marker FF D8.
bool StartsWithJpegSoi(std::span<const std::uint8_t> jpeg);

/// True for a start-of-frame marker (C0..CF but DHT C4, JPG C8 and DAC CC), whose segment
/// holds precision, height, width and the component count.
constexpr bool IsJpegFrameMarker(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

/// One segment: its marker and the bytes after its length field.
struct TJpegSegment {
  std::uint8_t Marker = 0;
  std::span<const std::uint8_t> Payload;
};

/// What TJpegSegmentWalker::Next found.
enum class TJpegStep {
  Segment,    ///< a segment with a length, in the TJpegSegment
  EndOfHead,  ///< the start of the scan (DA) or the end of the image (D9)
  OutOfData,  ///< the data ends before a marker and its length field
  StrayByte,  ///< (strict walks) a byte other than FF where a marker must start
  BadLength,  ///< a length field below 2
  Overrun,    ///< a segment's length runs past the end of the data
};

/// Walks the segments after the start-of-image marker. Fill bytes (FF FF ...) are skipped.
/// A lenient walk reads as libjpeg does: stray bytes before a marker and the markers that
/// carry no length (TEM, RST0..7) are skipped. A strict walk, for heads this program or a
/// camera wrote, stops at a stray byte and needs four bytes at every marker position.
class TJpegSegmentWalker {
 public:
  enum class TMode { Strict, Lenient };
  /// `jpeg` must start with FF D8 (see StartsWithJpegSoi).
  TJpegSegmentWalker(std::span<const std::uint8_t> jpeg, TMode mode) : FData(jpeg), FMode(mode) {}

  /// The next segment into `segment`, or why there is none. After anything but Segment the
  /// walk is over.
  TJpegStep Next(TJpegSegment& segment);

 private:
  std::span<const std::uint8_t> FData;
  TMode FMode;
  std::size_t FPos = 2;
};

}  // namespace quillfen
