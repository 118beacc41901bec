#include "colour/source_colours.h"

#include "colour/srgb_conversion.h"

namespace quillfen {

TIccProfile ApplySourceColours(TBitmap32& picture, const TIccProfile& found, TColourMode mode) {
  if (mode == TColourMode::Drop) return {};
  TIccProfile profile = ProfileToActOn(found);
  if (profile.empty()) return {};
  if (mode == TColourMode::Keep) return profile;
  ConvertToSrgb(picture, profile);
  return {};
}

}  // namespace quillfen
