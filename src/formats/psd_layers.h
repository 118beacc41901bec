// The layers of a Photoshop file laid over each other, for files whose merged image holds
// no real picture (saved without "maximise compatibility"). Internal to formats/.
#pragma once

#include "formats/psd_channels.h"

namespace quillfen::formats {

/// Composes the visible layers of the layer and mask section `section` (its bytes after the
/// length) over a transparent canvas of the picture's size: normal blend, layer opacity,
/// transparency channel, layer position clipped to the canvas, clipping groups clipped to
/// their base layer, hidden groups hidden. Other blend modes are drawn as normal, layer
/// masks and group opacity are not applied. Returns an empty bitmap when no layer holds
/// pixels. Throws the decoder's error for damaged layer data.
TBitmap32 ComposePsdLayers(TByteReader section, const TPsdHeader& h, const TDecodeContext& context);

}  // namespace quillfen::formats
