// Writing an EXIF segment anew from the directories of another: the entries kept are laid
// out afresh, every offset computed again, with no thumbnail and no gaps.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillfen {

/// What a rebuilt EXIF segment keeps.
enum class TExifKeep {
  /// Every entry of the main directory and of the EXIF, GPS and interoperability
  /// directories; the thumbnail's directory (IFD1) and its picture data go, wherever they lie.
  /// Entries that point at picture data elsewhere in the block (strips, tiles, sub-images)
  /// go with them, since that data is not carried.
  AllButThumbnail,
  /// The entries people keep photos for: camera make and model, lens, the dates with their
  /// time offsets and fractions of a second, exposure, focal length, sensitivity, colour
  /// space, GPS, artist, copyright and description; the orientation as 1 (the picture is
  /// upright) and the pixel size (rewritten later for the output). No maker note, no
  /// thumbnail, no interoperability directory.
  Essential,
};

/// `segment` is an APP1 segment's bytes as kept (two length bytes, "Exif\0\0", the TIFF
/// block). Returns the segment rebuilt in the same byte order with the entries `keep`
/// names, its length bytes set. An entry whose values run outside the block, or whose type
/// is unknown, is left out; a sub-directory outside the block is left out with its entries.
/// A maker note keeps its offset in the block where everything else fits before it (the gap
/// left, if any, filled with zeros), since many count their own offsets from the block's
/// start; so a thumbnail that lay before a maker note frees no room. Returns nothing when the
/// segment is no EXIF segment or its main directory lies outside the block, when AllButThumbnail
/// finds no thumbnail to drop, or when the result would not fit in a segment.
std::optional<std::vector<std::uint8_t>> RebuildExif(std::span<const std::uint8_t> segment,
                                                     TExifKeep keep);

}  // namespace quillfen
