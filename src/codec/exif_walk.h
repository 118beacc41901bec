// The walk over the directories of an EXIF or TIFF block: fills a TImageInfo's entry list,
// its pixel-size positions and its informative values.
#pragma once

#include <cstdint>
#include <string>

#include "codec/exif_data.h"

namespace quillfen {

/// Walks the directory at 1-based position `start` of info.BlockBytes and every EXIF,
/// interoperability, GPS and sub-directory it points to. An offset t read from the block
/// stands at position t + base. Every directory is entered at most once. An error inside a
/// nested directory ends only that directory's walk; an error in the first directory (a
/// count, entry or value offset outside the block) is thrown as EExifRange. A directory too
/// large for the block sets `statusText` to "Illegally sized directory" and is not walked.
void WalkDirectories(TImageInfo& info, std::int64_t start, std::int64_t base,
                     std::int64_t blockLength, std::string& statusText);

}  // namespace quillfen
