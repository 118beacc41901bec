/*
 * Draws caption lines into a scratch block and composites the block onto a picture. Reset clamps
 * the wanted rectangle into an area and clears the block to a fill colour. RenderTextLine
 * rasterises a line supersampled by 2^level per axis into a coverage window cut to the block. It
 * reduces each pixel's samples to an alpha and blends the paint colour, or mixes in colour-glyph
 * colours, into the block. MergeBlock then merges the block onto the target at an offset and
 * returns the rectangle it touched.
 */
#include "effects/text_draw.h"

#include <algorithm>

#include "image/blend.h"

namespace quillfen {
namespace {

// The largest number of pixels per em a supersampled glyph raster may have.
constexpr int kMaxSupersampledEm = 4096;

}  // namespace

void TScratchBlock::Reset(const TBlockArea& area, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                          std::int64_t y1, TColor32 fill) {
  // Each bound is clamped against the one before it, so the size is never negative. With area
  // 0..100, x0 -5 and x1 150 become 0 and 100; an inverted area gives an empty block.
  x0 = std::clamp<std::int64_t>(x0, area.Left, std::max(area.Left, area.Right));
  y0 = std::clamp<std::int64_t>(y0, area.Top, std::max(area.Top, area.Bottom));
  x1 = std::clamp<std::int64_t>(x1, x0, std::max(x0, area.Right));
  y1 = std::clamp<std::int64_t>(y1, y0, std::max(y0, area.Bottom));
  OriginX = x0;
  OriginY = y0;
  CheckPictureSize(x1 - x0, y1 - y0);
  Pixels.SetSize(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
  Pixels.Clear(fill);
}

int EffectiveTextLevel(int points, int level) {
  level = std::clamp(level, 0, 4);
  const int em = PixelsPerEm(points);
  while (level > 0 && (static_cast<std::int64_t>(em) << level) > kMaxSupersampledEm) --level;
  return level;
}

TBlockArea LineInkArea(const TLineMetrics& metrics, int level, std::int64_t x, std::int64_t y) {
  if (!metrics.HasInk) return {};
  // Ink bounds are in supersampled units; right and bottom round up. At level 2, InkLeft 5 becomes
  // 1 and InkRight 9 becomes (8 >> 2) + 1 = 3.
  return {x + (metrics.InkLeft >> level), y + (metrics.InkTop >> level),
          x + ((metrics.InkRight - 1) >> level) + 1, y + ((metrics.InkBottom - 1) >> level) + 1};
}

namespace {

// The colour of a reduced pixel: the paint's colour for plain glyphs, mixed by alpha with
// the colours of colour glyphs that cover it.
TColor32 PixelColor(const TCoverageWindow& window, std::size_t i, TColor32 rgb) {
  // The result is a rounded average of the paint colour, weighted by plain coverage, and the
  // colour glyphs' premultiplied sums.
  if (!window.KeepColor || window.ColorAlpha[i] == 0) return rgb;
  const std::uint64_t total = window.Sums[i];
  const std::uint64_t plain = total - window.ColorAlpha[i];
  auto mix = [&](std::uint32_t own, std::uint64_t premultiplied) {
    return static_cast<TColor32>(
        std::min<std::uint64_t>(255, (plain * own + premultiplied * 255 + total / 2) / total));
  };
  return (mix(RedOf(rgb), window.Red[i]) << 16) | (mix(GreenOf(rgb), window.Green[i]) << 8) |
         mix(BlueOf(rgb), window.Blue[i]);
}

}  // namespace

void RenderTextLine(TScratchBlock& block, std::int64_t x, std::int64_t y, const std::string& line,
                    const TLineMetrics& metrics, const TLinePaint& paint, TTextRenderer& renderer) {
  if (block.Pixels.Empty() || !metrics.HasInk) return;
  const int level = std::clamp(paint.Level, 0, 4);
  // The line's ink in reduced pixels, relative to (x, y), cut to the block's kept window.
  const TBlockArea ink = LineInkArea(metrics, level, 0, 0);
  // Window coordinates stay relative to (x, y); only the part inside the block is rasterised.
  const std::int64_t i0 = std::max<std::int64_t>(ink.Left, block.OriginX - x);
  const std::int64_t j0 = std::max<std::int64_t>(ink.Top, block.OriginY - y);
  const std::int64_t i1 =
      std::min<std::int64_t>(ink.Right, block.OriginX + block.Pixels.Width() - x);
  const std::int64_t j1 =
      std::min<std::int64_t>(ink.Bottom, block.OriginY + block.Pixels.Height() - y);
  if (i0 >= i1 || j0 >= j1) return;

  TCoverageWindow window;
  window.Reset(static_cast<int>(i0), static_cast<int>(j0), static_cast<int>(i1 - i0),
               static_cast<int>(j1 - j0), paint.KeepGlyphColors);
  renderer.Rasterise(paint.Font, line, level, window);

  const TColor32 rgb = paint.Color & 0x00FFFFFF;
  for (int j = 0; j < window.Height; ++j) {
    // Window rows lie within j0..j1, so this row index stays inside the block.
    TColor32* dst = block.Pixels.ScanLine(static_cast<int>(y + window.Top + j - block.OriginY));
    const std::size_t row = static_cast<std::size_t>(j) * window.Width;
    const std::int64_t dx = x + window.Left - block.OriginX;
    for (int i = 0; i < window.Width; ++i) {
      // Each reduced pixel holds 4^level samples, so the shift averages them. At level 2, sixteen
      // full samples of 255 sum to 4080 and give 255.
      const std::uint32_t coverage =
          std::min<std::uint32_t>(255, window.Sums[row + i] >> (2 * level));
      if (coverage == 0) continue;
      TColor32& b = dst[dx + i];
      b = BlendPixelMaster(PixelColor(window, row + i, rgb) | (coverage << 24), b, paint.Alpha);
    }
  }
}

TRect MergeBlock(TBitmap32& target, const TScratchBlock& block, std::int64_t x, std::int64_t y) {
  const std::int64_t left = x + block.OriginX;
  const std::int64_t top = y + block.OriginY;
  const std::int64_t x0 = std::max<std::int64_t>(0, left);
  const std::int64_t y0 = std::max<std::int64_t>(0, top);
  const std::int64_t x1 = std::min<std::int64_t>(target.Width(), left + block.Pixels.Width());
  const std::int64_t y1 = std::min<std::int64_t>(target.Height(), top + block.Pixels.Height());
  for (std::int64_t ty = y0; ty < y1; ++ty) {
    TColor32* dst = target.ScanLine(static_cast<int>(ty));
    const TColor32* src = block.Pixels.ScanLine(static_cast<int>(ty - top));
    for (std::int64_t tx = x0; tx < x1; ++tx) dst[tx] = MergePixel(src[tx - left], dst[tx]);
  }
  // The loops ran only for a non-empty overlap, so an empty rectangle means nothing was written.
  if (x1 <= x0 || y1 <= y0) return TRect{};
  return TRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
               static_cast<int>(y1)};
}

}  // namespace quillfen
