/*
 * Maps each metadata mode to its lower-case word and back, so the INI value and the command-line
 * word share one spelling.
 */
#include "settings/metadata_mode.h"

#include "base/ascii_text.h"

namespace quillfen {

std::string MetadataModeName(TMetadataMode mode) {
  switch (mode) {
    case TMetadataMode::Essential:
      return "essential";
    case TMetadataMode::None:
      return "none";
    case TMetadataMode::All:
      break;
  }
  // All breaks out to this return, which also serves any value outside the three listed.
  return "all";
}

std::optional<TMetadataMode> MetadataModeFromName(const std::string& name) {
  for (TMetadataMode mode : {TMetadataMode::All, TMetadataMode::Essential, TMetadataMode::None})
    if (SameText(MetadataModeName(mode), name)) return mode;
  return std::nullopt;
}

}  // namespace quillfen
