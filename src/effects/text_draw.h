// Drawing steps of the caption layer: scratch blocks that keep only the part of themselves
// that can reach the layer image, one line of text rendered into a block with supersampling,
// and laying a block into the layer image with the merge blend.
#pragma once

#include <cstdint>
#include <string>

#include "effects/text_renderer.h"
#include "image/bitmap32.h"
#include "image/draw.h"

namespace quillfen {

/// A rectangle in a block's own coordinates, right and bottom exclusive.
struct TBlockArea {
  std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

/// A scratch image of the area a block's drawing can reach (the block's own Width x Height
/// and whatever ink runs over its edges), of which only the window starting at (OriginX,
/// OriginY) and as large as Pixels is kept. Drawing outside the window is dropped.
struct TScratchBlock {
  std::int64_t OriginX = 0, OriginY = 0;
  TBitmap32 Pixels;

  /// Keeps the window [x0, x1) x [y0, y1) of `area` (cut to the area), every kept pixel
  /// `fill`. Throws Error when the window is above kMaxPixels.
  void Reset(const TBlockArea& area, std::int64_t x0, std::int64_t y0, std::int64_t x1,
             std::int64_t y1, TColor32 fill);
};

/// What one line is drawn with: font, colour (its alpha is ignored), opacity a0, the
/// supersampling level actually used (EffectiveTextLevel) and whether colour glyphs (emoji)
/// keep their own colours (the text) or take the colour like any glyph (the shadow).
struct TLinePaint {
  TFontRequest Font;
  TColor32 Color = 0;
  std::uint8_t Alpha = 255;
  int Level = 4;
  bool KeepGlyphColors = false;
};

/// The supersampling level actually used for `level` at `points`: the raster of a glyph is
/// kept below 4096 pixels per em, so levels drop for fonts above 192 pixels.
int EffectiveTextLevel(int points, int level);

/// Renders `line` with its top-left corner at (x, y) of `block`: coverage from the renderer
/// (reduced from 2^L x 2^L blocks at level L > 0), the pixel colour `Color` with alpha =
/// coverage (colour glyphs: their own colour, when the paint keeps it), blended over the
/// block with master alpha `Alpha`. `metrics` is the line measured at the paint's level; the
/// whole of its ink that falls into the block's window is drawn.
void RenderTextLine(TScratchBlock& block, std::int64_t x, std::int64_t y, const std::string& line,
                    const TLineMetrics& metrics, const TLinePaint& paint, TTextRenderer& renderer);

/// The reduced-pixel rectangle that a line measured at `level` covers with its top-left
/// corner at (x, y); empty (all 0) when the line has no ink.
TBlockArea LineInkArea(const TLineMetrics& metrics, int level, std::int64_t x, std::int64_t y);

/// Merge-blends the kept window of `block` into `target` with the block's top-left corner
/// at (x, y), clipped to the target. Returns the rectangle of `target` it drew over.
TRect MergeBlock(TBitmap32& target, const TScratchBlock& block, std::int64_t x, std::int64_t y);

}  // namespace quillfen
