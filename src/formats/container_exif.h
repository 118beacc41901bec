// EXIF blocks as HEIF, WebP and JPEG XL files store them, reduced to the TIFF block (from its
// byte-order mark on) that a JPEG's APP1 segment carries after "Exif\0\0".
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillfen::formats {

/// A HEIF Exif item or a JPEG XL Exif box: a 4-byte big-endian offset, then that many bytes
/// before the TIFF header. Empty when the offset points outside the data or no TIFF header
/// ("II*\0" or "MM\0*") stands there.
std::vector<std::uint8_t> ExifFromOffsetBlock(std::span<const std::uint8_t> data);

/// A WebP EXIF chunk: the TIFF block itself, sometimes written with a leading "Exif\0\0".
/// Empty when no TIFF header starts it.
std::vector<std::uint8_t> ExifFromRawBlock(std::span<const std::uint8_t> data);

}  // namespace quillfen::formats
