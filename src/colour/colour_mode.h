// What the output does with a source's colour profile: the main setting "Colours".
#pragma once

#include <optional>
#include <string>

namespace quillfen {

enum class TColourMode {
  Srgb,  ///< convert a source with a profile other than sRGB to sRGB; write no profile
  Keep,  ///< keep the pixels and write the source's profile into the output
  Drop,  ///< ignore profiles: the pixels as decoded, no profile written
};

/// "sRGB", "keep" or "drop": the INI value and command-line word.
std::string ColourModeName(TColourMode mode);
/// The mode a name stands for (any case), or nothing for another text.
std::optional<TColourMode> ColourModeFromName(const std::string& name);

}  // namespace quillfen
