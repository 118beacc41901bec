// Drawing one 32-bit image onto another, and filling rectangles.
#pragma once

#include "image/bitmap32.h"

namespace quillfen {

/// A rectangle of whole pixels, right and bottom exclusive. Empty when Right <= Left or
/// Bottom <= Top.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

/// The pixel `src` contributes when drawn over `dst` with src's drawing properties: an
/// opaque draw mode copies it, a blended one uses the plain blend (TCombineMode::Blend) or
/// the merge blend (TCombineMode::Merge) at src's master alpha.
TColor32 CombinePixel(TColor32 f, TColor32 b, const TBitmap32& src);

/// Draws `src` 1:1 with its top left corner at (x, y) of `dst`, clipped to `dst`, combining
/// every pixel as CombinePixel says. `dst` and `src` must be distinct images.
void DrawBitmap(TBitmap32& dst, int x, int y, const TBitmap32& src);

/// DrawBitmap for the pixels of `part` of `src` only (in src's coordinates, clipped to it);
/// the rest of `src` is not drawn.
void DrawBitmapPart(TBitmap32& dst, int x, int y, const TBitmap32& src, const TRect& part);

/// Draws `src` stretched over `rect` of `dst` (nearest pixel: output pixel (i, j) of the
/// rectangle takes source pixel (i * src width / rect width, j * src height / rect height)),
/// clipped to `dst`, combining every pixel as CombinePixel says. With a rectangle the size of
/// `src` this is DrawBitmap. An empty rectangle or source draws nothing.
void DrawBitmapStretched(TBitmap32& dst, const TRect& rect, const TBitmap32& src);

/// Replaces every pixel of `rect` (clipped to the image) by `color`, without blending. An
/// empty or inverted rectangle fills nothing.
void FillRect(TBitmap32& image, const TRect& rect, TColor32 color);

}  // namespace quillfen
