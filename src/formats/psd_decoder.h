// Photoshop pictures (PSD, PDD): which of the file's pictures to deliver. Internal to
// formats/; the tests use it to compare the merged image with the layers.
#pragma once

#include "formats/decoder.h"

namespace quillfen::formats {

enum class TPsdPicture {
  /// The merged image, unless the file says it holds no real picture (saved without
  /// "maximise compatibility") and has layers: then the composite of the layers.
  PreferMerged,
  /// The composite of the visible layers when the file has any, else the merged image.
  ComposeLayers,
};

TBitmap32 DecodePsdPicture(TByteSpan data, const TDecodeContext& context, TPsdPicture which);

}  // namespace quillfen::formats
