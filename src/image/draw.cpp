#include "image/draw.h"

#include <algorithm>
#include <cstdint>

#include "image/blend.h"

namespace quillfen {
namespace {

// The part of `rect` inside an image of width x height.
TRect Clipped(const TRect& rect, int width, int height) {
  return TRect{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, width),
               std::min(rect.Bottom, height)};
}

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

}  // namespace

TColor32 CombinePixel(TColor32 f, TColor32 b, const TBitmap32& src) {
  if (src.DrawMode == TDrawMode::Opaque) return f;
  if (src.CombineMode == TCombineMode::Merge) return MergePixelMaster(f, b, src.MasterAlpha);
  return BlendPixelMaster(f, b, src.MasterAlpha);
}

void DrawBitmap(TBitmap32& dst, int x, int y, const TBitmap32& src) {
  // 64-bit corners: a position far outside the image must not overflow.
  const std::int64_t right = std::int64_t{x} + src.Width();
  const std::int64_t bottom = std::int64_t{y} + src.Height();
  const TRect area =
      Clipped(TRect{x, y, static_cast<int>(std::min<std::int64_t>(right, dst.Width())),
                    static_cast<int>(std::min<std::int64_t>(bottom, dst.Height()))},
              dst.Width(), dst.Height());
  if (IsEmpty(area)) return;
  for (int dy = area.Top; dy < area.Bottom; ++dy) {
    const TColor32* from = src.ScanLine(dy - y);
    TColor32* to = dst.ScanLine(dy);
    for (int dx = area.Left; dx < area.Right; ++dx)
      to[dx] = CombinePixel(from[dx - x], to[dx], src);
  }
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
    const auto sy = static_cast<int>((dy - std::int64_t{rect.Top}) * src.Height() / rectHeight);
    const TColor32* from = src.ScanLine(sy);
    TColor32* to = dst.ScanLine(dy);
    for (int dx = area.Left; dx < area.Right; ++dx) {
      const auto sx = static_cast<int>((dx - std::int64_t{rect.Left}) * src.Width() / rectWidth);
      to[dx] = CombinePixel(from[sx], to[dx], src);
    }
  }
}

void FillRect(TBitmap32& image, const TRect& rect, TColor32 color) {
  const TRect area = Clipped(rect, image.Width(), image.Height());
  if (IsEmpty(area)) return;
  for (int y = area.Top; y < area.Bottom; ++y)
    std::fill(image.ScanLine(y) + area.Left, image.ScanLine(y) + area.Right, color);
}

}  // namespace quillfen
