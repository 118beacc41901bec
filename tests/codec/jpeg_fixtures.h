// Fixtures for the codec tests: pictures with content, JPEG files that libjpeg writes from
// raw component bytes, djpeg as a decoding oracle, and a look at a JPEG's markers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/jpeg_codec.h"
#include "image/bitmap32.h"

namespace quillfen::test {

/// A picture with smooth gradients and fine detail (deterministic), opaque.
TBitmap32 PatternPicture(int width, int height);

/// How WriteComponentJpeg stores the component bytes.
enum class TRawSpace {
  Unknown,    // no colour transform, no Adobe marker (four components read as Y, Cb, Cr, alpha)
  AdobeCmyk,  // CMYK with Adobe's marker (transform 0)
  AdobeYcck,  // CMYK given, stored as YCCK with Adobe's marker (transform 2)
};

/// Writes a JPEG of `components` components per pixel from `bytes` (width * height *
/// components, row by row) at quality 100 without subsampling, so that flat 8x8 blocks
/// decode to exactly the bytes given.
void WriteComponentJpeg(const std::string& path, int width, int height, int components,
                        TRawSpace space, const std::vector<std::uint8_t>& bytes);

/// `picture` as a progressive and/or arithmetic-coded JPEG in memory (quality 90, libjpeg's
/// default scan script).
TJpegBytes EncodeCodedJpeg(const TBitmap32& picture, bool progressive, bool arithmetic);

/// A progressive JPEG of `width` x `height` whose second scan (its first AC scan, a few
/// bytes for a flat picture) is repeated until the file holds `scans` scans.
TJpegBytes ScanRepeatingJpeg(int width, int height, int scans);

/// Decodes a JPEG file with djpeg (PNM output) into an opaque 32-bit image. Only for files
/// whose picture is whole: djpeg pads a damaged one and merely warns.
TBitmap32 DecodeWithDjpeg(const std::string& file);

/// The largest difference of any channel between two images of the same size.
int MaxChannelDifference(const TBitmap32& a, const TBitmap32& b);

/// The markers of a JPEG up to its first scan: each marker byte (C0, C4, DB, E0, ...) with
/// the offset of its segment's content.
struct TMarker {
  std::uint8_t Code;
  std::size_t Content;
};
std::vector<TMarker> MarkersBeforeScan(const TJpegBytes& jpeg);

TJpegBytes ToBytes(const std::string& text);

}  // namespace quillfen::test
