// What the output carries of a source's metadata: the main setting "Metadata".
#pragma once

#include <optional>
#include <string>

namespace quillfen {

enum class TMetadataMode {
  All,        ///< the EXIF block as read, with the IPTC and comment segments
  Essential,  ///< a rebuilt EXIF block of the entries people keep photos for; nothing else
  None,       ///< no metadata: only what the colour mode writes
};

/// "all", "essential" or "none": the INI value and command-line word.
std::string MetadataModeName(TMetadataMode mode);
/// The mode a name stands for (any case), or nothing for another text.
std::optional<TMetadataMode> MetadataModeFromName(const std::string& name);

}  // namespace quillfen
