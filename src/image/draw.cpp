/*
 * Copies and blends images into a target image, clipping every rectangle to both images first.
 * DrawBitmap draws the whole source. DrawBitmapPart does the clipping and offsetting and hands
 * each row to CombineRow. DrawBitmapStretched scales by nearest sample through CombinePixel, and
 * FillRect overwrites. The source's DrawMode, CombineMode and MasterAlpha decide how each pixel
 * meets the one below.
 */
#include "image/draw.h"

#include <algorithm>
#include <cstdint>

#include "image/blend.h"

namespace quillfen {
namespace {

// The part of `rect` inside an image of width x height.
TRect Clipped(const TRect& rect, int width, int height) {
  // Intersects the rectangle with 0..width by 0..height. The result may come out inverted, which
  // IsEmpty catches.
  return TRect{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, width),
               std::min(rect.Bottom, height)};
}

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

}  // namespace

TColor32 CombinePixel(TColor32 f, TColor32 b, const TBitmap32& src) {
  // Opaque mode ignores both alphas and the master alpha.
  if (src.DrawMode == TDrawMode::Opaque) return f;
  if (src.CombineMode == TCombineMode::Merge) return MergePixelMaster(f, b, src.MasterAlpha);
  return BlendPixelMaster(f, b, src.MasterAlpha);
}

namespace {

// Combines the row `from` into `to`, count pixels, as CombinePixel says, the draw and
// combine mode chosen once for the row.
void CombineRow(TColor32* to, const TColor32* from, std::size_t count, const TBitmap32& src) {
  if (src.DrawMode == TDrawMode::Opaque) {
    std::copy(from, from + count, to);
  } else if (src.CombineMode == TCombineMode::Merge) {
    for (std::size_t i = 0; i < count; ++i)
      to[i] = MergePixelMaster(from[i], to[i], src.MasterAlpha);
  } else if (src.MasterAlpha == 255) {
    // With the master alpha at 255, each pixel can use BlendPixel directly, with no scaling.
    for (std::size_t i = 0; i < count; ++i)
      if (from[i] >= 0x01000000u) to[i] = BlendPixel(from[i], to[i]);  // alpha 0 leaves it
  } else {
    for (std::size_t i = 0; i < count; ++i)
      to[i] = BlendPixelMaster(from[i], to[i], src.MasterAlpha);
  }
}

}  // namespace

void DrawBitmap(TBitmap32& dst, int x, int y, const TBitmap32& src) {
  DrawBitmapPart(dst, x, y, src, TRect{0, 0, src.Width(), src.Height()});
}

void DrawBitmapPart(TBitmap32& dst, int x, int y, const TBitmap32& src, const TRect& part) {
  // Clipping the part to the source first keeps every source read in range.
  const TRect from = Clipped(part, src.Width(), src.Height());
  if (IsEmpty(from)) return;
  // 64-bit corners: a position far outside the image must not overflow.
  const auto clampInt = [](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  // Example: x = -5, with a source 10 wide drawn onto a target 20 wide, gives area columns 0..4,
  // which are read from source columns 5..9.
  const TRect area = Clipped(
      TRect{clampInt(std::int64_t{x} + from.Left), clampInt(std::int64_t{y} + from.Top),
            clampInt(std::int64_t{x} + from.Right), clampInt(std::int64_t{y} + from.Bottom)},
      dst.Width(), dst.Height());
  if (IsEmpty(area)) return;
  for (int dy = area.Top; dy < area.Bottom; ++dy)
    CombineRow(dst.ScanLine(dy) + area.Left,
               src.ScanLine(static_cast<int>(dy - std::int64_t{y})) + (area.Left - std::int64_t{x}),
               static_cast<std::size_t>(area.Right - area.Left), src);
}

void DrawBitmapStretched(TBitmap32& dst, const TRect& rect, const TBitmap32& src) {
  if (IsEmpty(rect) || src.Empty()) return;
  const std::int64_t rectWidth = std::int64_t{rect.Right} - rect.Left;
  const std::int64_t rectHeight = std::int64_t{rect.Bottom} - rect.Top;
  if (rectWidth == src.Width() && rectHeight == src.Height()) {
    DrawBitmap(dst, rect.Left, rect.Top, src);
    return;
  }
  const TRect area = Clipped(rect, dst.Width(), dst.Height());
  if (IsEmpty(area)) return;
  for (int dy = area.Top; dy < area.Bottom; ++dy) {
    // Nearest sample: a source 4 wide on a rect 8 wide maps dx offsets 0..7 to columns
    // 0,0,1,1,2,2,3,3. The area lies inside rect, so the indices stay within the source.
    const auto sy = static_cast<int>((dy - std::int64_t{rect.Top}) * src.Height() / rectHeight);
    const TColor32* from = src.ScanLine(sy);
    TColor32* to = dst.ScanLine(dy);
    for (int dx = area.Left; dx < area.Right; ++dx) {
      const auto sx = static_cast<int>((dx - std::int64_t{rect.Left}) * src.Width() / rectWidth);
      to[dx] = CombinePixel(from[sx], to[dx], src);
    }
  }
}

// Writes the colour as it is, alpha included, with no blending.
void FillRect(TBitmap32& image, const TRect& rect, TColor32 color) {
  const TRect area = Clipped(rect, image.Width(), image.Height());
  if (IsEmpty(area)) return;
  for (int y = area.Top; y < area.Bottom; ++y)
    std::fill(image.ScanLine(y) + area.Left, image.ScanLine(y) + area.Right, color);
}

}  // namespace quillfen
