// Drawing steps of the caption layer: scratch blocks that keep only the part of themselves
// that can reach the layer image, one line of text rendered into a block with supersampling,
// and laying a block into the layer image with the merge blend.
#pragma once

#include <cstdint>
#include <string>

#include "effects/text_renderer.h"
#include "image/bitmap32.h"

namespace quillfen {

/// A scratch image of a logical size Width x Height of which only the window starting at
/// (OriginX, OriginY) and as large as Pixels is kept. Drawing outside the window is dropped.
struct TScratchBlock {
  std::int64_t Width = 0, Height = 0;
  std::int64_t OriginX = 0, OriginY = 0;
  TBitmap32 Pixels;

  /// Sets the logical size and keeps the window [x0, x1) x [y0, y1) of it (cut to the
  /// block), every kept pixel `fill`. Throws Error when the window is above kMaxPixels.
  void Reset(std::int64_t width, std::int64_t height, std::int64_t x0, std::int64_t y0,
             std::int64_t x1, std::int64_t y1, TColor32 fill);
};

/// What one line is drawn with: font, colour (its alpha is ignored), opacity a0 and the
/// antialiasing level 0..4 (clamped; very large fonts supersample less, see the .cpp).
struct TLinePaint {
  TFontRequest Font;
  TColor32 Color = 0;
  std::uint8_t Alpha = 255;
  int Level = 4;
};

/// The supersampling level actually used for `level` at `points`: the raster of a glyph is
/// kept below 4096 pixels per em, so levels drop for fonts above 192 pixels.
int EffectiveTextLevel(int points, int level);

/// Renders `line` with its top-left corner at logical (x, y) of `block`: coverage from
/// the renderer (reduced from 2^L x 2^L blocks at level L > 0), the pixel colour `Color`
/// with alpha = coverage, blended over the block with master alpha `Alpha`.
void RenderTextLine(TScratchBlock& block, std::int64_t x, std::int64_t y, const std::string& line,
                    const TLinePaint& paint, TTextRenderer& renderer);

/// Merge-blends the kept window of `block` into `target` with the block's top-left corner
/// at (x, y), clipped to the target.
void MergeBlock(TBitmap32& target, const TScratchBlock& block, std::int64_t x, std::int64_t y);

}  // namespace quillfen
