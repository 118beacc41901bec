// Laying a picture with transparency over an opaque background colour.
#pragma once

#include "image/bitmap32.h"

namespace quillfen {

/// Composites every pixel of `picture` over the opaque colour `background` (its alpha is
/// ignored): channel = (source * alpha + background * (255 - alpha)) / 255, rounded to the
/// nearest; every pixel ends opaque. Opaque pixels keep their exact values.
void FlattenOnto(TBitmap32& picture, TColor32 background);

/// FlattenOnto for `count` pixels of one row.
void FlattenRowOnto(TColor32* pixels, std::size_t count, TColor32 background);

/// True when some pixel of `picture` is not fully opaque.
bool HasTransparency(const TBitmap32& picture);

}  // namespace quillfen
