// TIFF pictures that libtiff's RGBA interface refuses or converts poorly, read sample by
// sample: every integer depth from 1 to 32 bits and 16, 32 and 64-bit floats, palettes of
// any depth, CMYK at 8 and 16 bits, CIE and ICC L*a*b*. Internal to formats/.
#pragma once

#include <tiffio.h>

#include "formats/decoder.h"

namespace quillfen::formats {

/// Whether the current directory of `tiff` is read by ReadTiffSamples rather than by
/// libtiff's RGBA interface: what RGBA reads well (1, 2, 4, 8 and 16-bit integer grey and
/// RGB, palettes up to 8 bits, 8-bit CMYK, YCbCr...) stays with it.
bool NeedsSampleReader(TIFF* tiff);

/// The picture of the current directory, upright (the Orientation tag applied), with
/// straight alpha from the first extra sample. Integers are scaled to 8 bits with rounding,
/// floats clamped to 0..1. Throws the decoder's error for what it cannot read.
TBitmap32 ReadTiffSamples(TIFF* tiff, std::uint32_t width, std::uint32_t height,
                          const TDecodeContext& context);

}  // namespace quillfen::formats
