/*
 * Maps each colour mode to its INI and command-line name, and maps a name back to its mode,
 * ignoring case.
 */
#include "colour/colour_mode.h"

#include <algorithm>

#include "base/ascii_text.h"

namespace quillfen {

std::string ColourModeName(TColourMode mode) {
  switch (mode) {
    case TColourMode::Keep:
      return "keep";
    case TColourMode::Drop:
      return "drop";
    case TColourMode::Srgb:
      // Srgb leaves the switch here, and any value outside the three cases also ends as "sRGB".
      break;
  }
  return "sRGB";
}

std::optional<TColourMode> ColourModeFromName(const std::string& name) {
  for (TColourMode mode : {TColourMode::Srgb, TColourMode::Keep, TColourMode::Drop})
    if (SameText(ColourModeName(mode), name)) return mode;
  return std::nullopt;
}

}  // namespace quillfen
