// The plain blend and the merge blend of one pixel over another.
#pragma once

#include "image/bitmap32.h"

namespace quillfen {

/// Blends F over B with F's own alpha: alpha 0 leaves B, 255 replaces it, anything between
/// mixes each of the four channels as (B * (256 - Fa) + F * Fa + 128) >> 8.
TColor32 BlendPixel(TColor32 f, TColor32 b);

/// As BlendPixel, with F's alpha first scaled by a master alpha: ((Ma + 1) * Fa) >> 8
/// when Ma is below 255.
TColor32 BlendPixelMaster(TColor32 f, TColor32 b, std::uint8_t masterAlpha);

/// Composites F over B taking B's alpha into account (used to build a decoration's image from
/// scratch images that start transparent): alpha 255 replaces B, alpha 0 leaves it, a fully
/// transparent B is replaced; otherwise the result alpha is Ra = Fa + Ba - Fa * Ba / 255 and
/// each colour (Fa * F + (255 - Fa) * Ba * B / 255) / Ra, in integers.
TColor32 MergePixel(TColor32 f, TColor32 b);

/// As MergePixel, with F's alpha first scaled by a master alpha as in BlendPixelMaster.
TColor32 MergePixelMaster(TColor32 f, TColor32 b, std::uint8_t masterAlpha);

}  // namespace quillfen
