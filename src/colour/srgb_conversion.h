// Converting a picture's colours from its source profile to sRGB with LittleCMS.
#pragma once

#include <cstdint>
#include <span>

#include "image/bitmap32.h"

namespace quillfen {

/// Converts every pixel of `picture` from the RGB colour space `profile` describes to sRGB,
/// perceptual intent with black-point compensation; alpha is kept. Returns false and leaves
/// the picture untouched when the profile cannot be used (see IsUsableRgbProfile).
bool ConvertToSrgb(TBitmap32& picture, std::span<const std::uint8_t> profile);

/// Converts a picture holding CMYK inks (as DecodeAdobeCmykInks leaves them: C, M, Y, K bytes,
/// inverted) through the CMYK `profile` to opaque sRGB, perceptual with black-point
/// compensation. False, picture untouched, when the profile is not a usable CMYK profile.
bool ConvertCmykInksToSrgb(TBitmap32& picture, std::span<const std::uint8_t> profile);

}  // namespace quillfen
