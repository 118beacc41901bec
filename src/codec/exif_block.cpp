/*
 * Opens an APP1 segment as a byte-order-aware view of its TIFF block, refusing segments that are
 * too short, lack the "Exif\0\0" identifier or carry no II/MM mark.
 */
#include "codec/exif_block.h"

#include <cstring>

namespace quillfen {

std::optional<TExifBlock> TExifBlock::Open(std::span<const std::uint8_t> segment) {
  // Eight bytes past the identifier hold the byte-order mark, the magic word and the first
  // directory offset.
  if (segment.size() < kExifTiffStart + 8 || std::memcmp(segment.data() + 2, "Exif\0\0", 6) != 0)
    return std::nullopt;
  const std::span<const std::uint8_t> block = segment.subspan(kExifTiffStart);
  const bool big = block[0] == 'M' && block[1] == 'M';
  if (!big && !(block[0] == 'I' && block[1] == 'I')) return std::nullopt;
  return TExifBlock(block, big);
}

}  // namespace quillfen
