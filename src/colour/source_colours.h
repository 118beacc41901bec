// The one place where a loaded source picture meets the "Colours" setting.
#pragma once

#include "colour/colour_mode.h"
#include "colour/icc_profile.h"
#include "image/bitmap32.h"

namespace quillfen {

/// Applies `mode` to a freshly decoded picture whose file named the profile `found` (empty
/// for none) and returns the profile the output must carry. A picture without a profile, or
/// with an sRGB one, or with one that does not fit it, stays as decoded and gets none in
/// every mode. Otherwise sRGB converts the picture to sRGB and returns none, keep leaves it
/// and returns the profile, drop leaves it and returns none.
TIccProfile ApplySourceColours(TBitmap32& picture, const TIccProfile& found, TColourMode mode);
/// Whether ApplySourceColours changes the pixels for this profile and mode (it converts them
/// to sRGB).
bool ConvertsSourceColours(const TIccProfile& found, TColourMode mode);
/// The profile ApplySourceColours returns for this profile and mode.
TIccProfile CarriedSourceProfile(const TIccProfile& found, TColourMode mode);

}  // namespace quillfen
