#include "effects/text_draw.h"

#include <algorithm>

#include "image/blend.h"

namespace quillfen {
namespace {

// The largest number of pixels per em a supersampled glyph raster may have.
constexpr int kMaxSupersampledEm = 4096;

// Longest side of a raster handed to the renderer.
constexpr std::int64_t kMaxRasterSide = INT32_MAX / 2;

}  // namespace

void TScratchBlock::Reset(std::int64_t width, std::int64_t height, std::int64_t x0, std::int64_t y0,
                          std::int64_t x1, std::int64_t y1, TColor32 fill) {
  Width = std::max<std::int64_t>(0, width);
  Height = std::max<std::int64_t>(0, height);
  x0 = std::clamp<std::int64_t>(x0, 0, Width);
  y0 = std::clamp<std::int64_t>(y0, 0, Height);
  x1 = std::clamp<std::int64_t>(x1, x0, Width);
  y1 = std::clamp<std::int64_t>(y1, y0, Height);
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

void RenderTextLine(TScratchBlock& block, std::int64_t x, std::int64_t y, const std::string& line,
                    const TLinePaint& paint, TTextRenderer& renderer) {
  if (block.Pixels.Empty()) return;
  const int level = EffectiveTextLevel(paint.Font.Points, paint.Level);
  // Measured with one blank after the line; at level L each extent is taken up to the next
  // multiple of 2^L above it, which is the raster's size.
  const TTextExtent extent = renderer.TextExtent(paint.Font, line + " ", 1 << level);
  std::int64_t width = extent.Width;
  std::int64_t height = extent.Height;
  if (level > 0) {
    width = (width >> level) + 1;
    height = (height >> level) + 1;
  }
  width = std::min(width, kMaxRasterSide >> level);
  height = std::min(height, kMaxRasterSide >> level);

  // The part of the reduced line image that lands in the block's kept window.
  const std::int64_t i0 = std::max<std::int64_t>(0, block.OriginX - x);
  const std::int64_t j0 = std::max<std::int64_t>(0, block.OriginY - y);
  const std::int64_t i1 = std::min<std::int64_t>(width, block.OriginX + block.Pixels.Width() - x);
  const std::int64_t j1 = std::min<std::int64_t>(height, block.OriginY + block.Pixels.Height() - y);
  if (i0 >= i1 || j0 >= j1) return;

  TCoverageWindow window;
  window.Reset(static_cast<int>(i0), static_cast<int>(j0), static_cast<int>(i1 - i0),
               static_cast<int>(j1 - j0));
  renderer.Rasterise(paint.Font, line, level, static_cast<int>(width << level),
                     static_cast<int>(height << level), window);

  const TColor32 rgb = paint.Color & 0x00FFFFFF;
  for (int j = 0; j < window.Height; ++j) {
    TColor32* dst = block.Pixels.ScanLine(static_cast<int>(y + window.Top + j - block.OriginY));
    const std::uint32_t* sums = window.Sums.data() + static_cast<std::size_t>(j) * window.Width;
    const std::int64_t dx = x + window.Left - block.OriginX;
    for (int i = 0; i < window.Width; ++i) {
      const std::uint32_t coverage = std::min<std::uint32_t>(255, sums[i] >> (2 * level));
      if (coverage == 0) continue;
      TColor32& b = dst[dx + i];
      b = BlendPixelMaster(rgb | (coverage << 24), b, paint.Alpha);
    }
  }
}

void MergeBlock(TBitmap32& target, const TScratchBlock& block, std::int64_t x, std::int64_t y) {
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
}

}  // namespace quillfen
