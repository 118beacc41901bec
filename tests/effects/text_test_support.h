// Helpers of the caption tests: a renderer whose "Arial" is pinned to the Liberation Sans
// files of fonts-liberation, and measurements of where a layer image has ink.
#pragma once

#include <memory>
#include <string>

#include "effects/text_renderer.h"
#include "image/bitmap32.h"

namespace quillfen::test {

/// A renderer that draws "Arial" from the Liberation Sans files fontconfig finds (the
/// metric-compatible face of fonts-liberation), in all four styles. Fails the calling test
/// when those files are missing.
std::shared_ptr<TTextRenderer> PinnedRenderer();

/// Why the expected pictures of captions cannot be drawn on this machine (see
/// GoldenFontMismatch) with the Liberation Sans files fontconfig finds, or "" when they can.
std::string GoldenCaptionFontMismatch();

/// The bounding box of the pixels whose alpha is above 0; Empty() when there are none.
struct TInkBox {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom exclusive
  bool Empty() const { return Right <= Left || Bottom <= Top; }
};
TInkBox InkBox(const TBitmap32& image);

/// The largest alpha of any pixel.
int MaxAlpha(const TBitmap32& image);

}  // namespace quillfen::test
