// Paint Shop Pro pictures (PSP, PSPIMAGE): which of the file's pictures to deliver.
// Internal to formats/; the tests use it to compare the stored composite with the layers.
#pragma once

#include "formats/decoder.h"

namespace quillfen::formats {

enum class TPspPicture {
  /// The composite image of the composite image bank when the file stores one without JPEG
  /// compression, else the composite of the visible raster layers.
  PreferStoredComposite,
  /// Always the composite of the visible raster layers.
  ComposeLayers,
};

TBitmap32 DecodePspPicture(TByteSpan data, const TDecodeContext& context, TPspPicture which);

}  // namespace quillfen::formats
