// The render's geometry: the canvas that receives the resized picture, with room for a
// frame drawn outside it.
#pragma once

#include <functional>
#include <optional>

#include "engine/fit_size.h"
#include "image/bitmap32.h"
#include "image/geometry.h"
#include "settings/render_settings.h"

namespace quillfen {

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

/// Where the picture lies on the canvas BuildCanvas makes, without making it.
struct TCanvasLayout {
  TSize Canvas;
  int Left = 0, Top = 0;
  TSize Picture;  ///< the picture's own size on the canvas
};
/// The layout BuildCanvas uses for a picture of size `source`. Throws Error as BuildCanvas
/// does.
TCanvasLayout LayoutCanvas(TSize source, const TRenderSettings& recipe,
                           const TFrameGeometry& frame);
/// True when BuildCanvas gives the picture itself, unchanged.
bool CopiesUnchanged(const TRenderSettings& recipe, const TFrameGeometry& frame);
/// The layout of the picture shrunk to `longSide` pixels on its longer side, with the
/// margins of a frame outside computed for that smaller picture; nothing when `longSide` is
/// not below the longer side of the recipe's layout. Throws Error as LayoutCanvas does.
std::optional<TCanvasLayout> LayoutCanvasAt(TSize source, const TRenderSettings& recipe,
                                            const TFrameGeometry& frame, int longSide);
/// Like BuildCanvas, but the picture is resampled from `work` so that its longer side is
/// `longSide` pixels (never more than the recipe's size); a frame outside gets the margins
/// computed for that smaller picture.
TBitmap32 BuildCanvasAt(const TBitmap32& work, const TRenderSettings& recipe,
                        const TFrameGeometry& frame, int longSide);

}  // namespace quillfen
