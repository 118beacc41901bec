#include "colour/colour_mode.h"

#include <algorithm>

namespace quillfen {

std::string ColourModeName(TColourMode mode) {
  switch (mode) {
    case TColourMode::Keep:
      return "keep";
    case TColourMode::Drop:
      return "drop";
    case TColourMode::Srgb:
      break;
  }
  return "sRGB";
}

std::optional<TColourMode> ColourModeFromName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  for (TColourMode mode : {TColourMode::Srgb, TColourMode::Keep, TColourMode::Drop}) {
    std::string known = ColourModeName(mode);
    std::transform(known.begin(), known.end(), known.begin(), [](unsigned char c) {
      return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    if (known == lower) return mode;
  }
  return std::nullopt;
}

}  // namespace quillfen
