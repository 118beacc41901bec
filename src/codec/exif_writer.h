// Writing a JPEG that keeps the source's metadata: the start-of-image marker, the kept EXIF
// (or JFIF), IPTC and comment segments, then the encoder's picture data without its own head
// segments. Everything here works in memory; exif_save.h writes files.
#pragma once

#include <array>
#include <cstdint>

#include "codec/exif_data.h"
#include "codec/jpeg_codec.h"

namespace quillfen {

/// The JFIF header written when the source kept neither an EXIF nor a JFIF segment:
/// version 1.02, 300 x 300 dots per inch, no thumbnail.
inline constexpr std::array<std::uint8_t, 18> kFixedJfifHeader = {
    0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00,
    0x01, 0x02, 0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x00};

/// Appends FF D8 and the kept segments to Stream: the EXIF segment, or when there is none the
/// JFIF header segment, or when there is none either kFixedJfifHeader; then the IPTC segment
/// and the comment segment when they were kept. Returns the number of bytes appended after
/// the first two. Only segments read from a JPEG file are written: a container filled from a
/// TIFF file holds the TIFF's directory bytes in place of an EXIF segment, which is no JPEG
/// segment, so for it the fixed JFIF header stands first and no EXIF block is carried.
std::int32_t WriteKeptSegments(const TimgData& Container, TJpegBytes& Stream);

/// Sets the pixel size in the container's EXIF segment to Width x Height when the source's
/// EXIF gave one (PixelWidth and PixelHeight above 0): a SHORT value is rewritten in the
/// first two bytes of its field, a LONG over all four, so the segment's length never
/// changes. PixelWidth and PixelHeight keep the source's values; the source's own size
/// gives the segment's bytes as read. Does nothing without ExifInfo or EXIF segment.
void UpdatePixelSize(TimgData& Container, std::int32_t Height, std::int32_t Width);

/// Offset in EncoderOutput where the picture data starts: after FF D8, and after a head
/// APP0, then APP1, APP13 and COM segment in that order, each skipped at most once. Throws
/// Error when EncoderOutput is not a JPEG or a skipped segment runs past its end.
std::size_t PictureDataStart(const TJpegBytes& EncoderOutput);

/// The complete output file in memory: WriteKeptSegments, then EncoderOutput from
/// PictureDataStart on. Call UpdatePixelSize first when the size is to be adjusted. Pure:
/// the quality search may call it on every step. Throws Error as PictureDataStart does.
TJpegBytes SpliceMetadata(const TimgData& Container, const TJpegBytes& EncoderOutput);

/// The size SpliceMetadata's result would have, without building it.
std::size_t SplicedSize(const TimgData& Container, const TJpegBytes& EncoderOutput);

}  // namespace quillfen
