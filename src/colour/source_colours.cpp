/*
 * Sends a decoded picture's profile through ProfileToActOn and the colour mode; the two query
 * functions reach the same decision without touching pixels.
 */
#include "colour/source_colours.h"

#include "colour/srgb_conversion.h"

namespace quillfen {

TIccProfile ApplySourceColours(TBitmap32& picture, const TIccProfile& found, TColourMode mode) {
  if (mode == TColourMode::Drop) return {};
  TIccProfile profile = ProfileToActOn(found);
  if (profile.empty()) return {};
  if (mode == TColourMode::Keep) return profile;
  // ProfileToActOn has already found the profile usable, which is the test ConvertToSrgb repeats
  // before converting.
  ConvertToSrgb(picture, profile);
  return {};
}

bool ConvertsSourceColours(const TIccProfile& found, TColourMode mode) {
  return mode == TColourMode::Srgb && !ProfileToActOn(found).empty();
}

TIccProfile CarriedSourceProfile(const TIccProfile& found, TColourMode mode) {
  return mode == TColourMode::Keep ? ProfileToActOn(found) : TIccProfile();
}

}  // namespace quillfen
