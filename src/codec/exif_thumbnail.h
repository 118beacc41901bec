// Dropping the thumbnail of an EXIF segment: the second directory (IFD1) and the picture
// data it points to are cut off, every other byte is kept as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillfen {

/// `segment` is an APP1 segment's bytes as kept (two length bytes, "Exif\0\0", the TIFF
/// block). Returns the segment without its thumbnail: the link to IFD1 set to 0, and the
/// block ending where IFD1 and the data of its entries began, with the length bytes set
/// to match. Nothing else moves, so every offset of the other directories stays valid.
/// Returns nothing when there is no IFD1, when any structure runs outside the block, or
/// when other data (a directory, a value, a maker note) lies behind the thumbnail's start,
/// so that cutting would lose it.
std::optional<std::vector<std::uint8_t>> ExifWithoutThumbnail(
    std::span<const std::uint8_t> segment);

}  // namespace quillfen
