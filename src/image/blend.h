// The plain blend of one pixel over another.
#pragma once

#include "image/bitmap32.h"

namespace quillfen {

/// Blends F over B with F's own alpha: alpha 0 leaves B, 255 replaces it, anything between
/// mixes each of the four channels as (B * (256 - Fa) + F * Fa + 128) >> 8.
TColor32 BlendPixel(TColor32 f, TColor32 b);

/// As BlendPixel, with F's alpha first scaled by a master alpha: ((Ma + 1) * Fa) >> 8
/// when Ma is below 255.
TColor32 BlendPixelMaster(TColor32 f, TColor32 b, std::uint8_t masterAlpha);

}  // namespace quillfen
