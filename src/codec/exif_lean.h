// Leaner metadata for an output: the kept EXIF block without its thumbnail, or only its
// essential entries.
#pragma once

#include <optional>

#include "codec/exif_data.h"

namespace quillfen {

/// Drops the thumbnail of the container's EXIF segment, wherever it lies: cut off the end
/// when nothing follows it (every other byte as it was), else the segment rebuilt without
/// it (RebuildExif). The decoded block follows the new bytes. False, with the container
/// unchanged, when there is no thumbnail or the segment cannot be read.
bool DropExifThumbnail(TimgData& container);

/// A container holding only the essential entries of `source`'s EXIF block, rebuilt
/// (RebuildExif with TExifKeep::Essential): no IPTC, comment or maker note, no thumbnail.
/// Nothing when the source kept no EXIF segment or its block cannot be read.
std::optional<TimgData> EssentialExif(const TimgData& source);

}  // namespace quillfen
