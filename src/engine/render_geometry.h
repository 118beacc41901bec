// The render's geometry: the canvas that receives the resized picture, with room for a
// frame drawn outside it.
#pragma once

#include <functional>

#include "engine/render_settings.h"
#include "image/bitmap32.h"

namespace quillfen {

/// The frame's big margins in pixels.
struct TMargins {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

/// What the geometry needs of the frame: whether it lies outside the picture, and its
/// margins for a picture of a given size.
struct TFrameGeometry {
  bool Outside = false;
  std::function<TMargins(int width, int height)> Margins;
};

/// Fits `work` into the recipe's box and resamples it into a new canvas. With a frame
/// outside, the canvas is the picture plus the margins, the picture at (Left, Top) and the
/// margins $00000000. A failing transfer leaves an empty canvas. Throws Error when the
/// margins leave no room for the picture in the resize box.
TBitmap32 BuildCanvas(const TBitmap32& work, const TRenderSettings& recipe,
                      const TFrameGeometry& frame);

}  // namespace quillfen
