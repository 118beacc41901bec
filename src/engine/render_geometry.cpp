#include "engine/render_geometry.h"

#include <algorithm>

#include "base/error.h"
#include "image/resample.h"

namespace quillfen {
namespace {

TMargins MarginsOf(const TFrameGeometry& frame, int w, int h) {
  return frame.Margins ? frame.Margins(w, h) : TMargins{};
}

// Resamples `work` into a new canvas of the layout; everything outside the picture stays
// $00000000. An error of the transfer leaves an empty canvas.
TBitmap32 Transfer(const TBitmap32& work, const TCanvasLayout& l) {
  TBitmap32 canvas;
  canvas.SetSize(l.Canvas.Width, l.Canvas.Height);
  try {
    StretchTransfer(canvas, l.Left, l.Top, l.Picture.Width, l.Picture.Height, work);
  } catch (const Error&) {
    canvas.SetSize(0, 0);
  }
  return canvas;
}

TSize SizeOf(const TBitmap32& picture) { return {picture.Width(), picture.Height()}; }

}  // namespace

bool CopiesUnchanged(const TRenderSettings& r, const TFrameGeometry& frame) {
  return !r.Resize && !(r.Frame && frame.Outside);
}

// Geometry: fits the picture into the box, leaving room for a frame drawn outside it.
TCanvasLayout LayoutCanvas(TSize source, const TRenderSettings& r, const TFrameGeometry& frame) {
  const bool outside = r.Frame && frame.Outside;
  if (CopiesUnchanged(r, frame)) return {source, 0, 0, source};
  const bool resizeInForce = r.Resize && (r.ResizeWidth > 4 || r.ResizeHeight > 4);
  TMargins m;
  TSize box = source;
  if (resizeInForce) {
    box = TSize{r.ResizeWidth, r.ResizeHeight};
  } else if (r.Frame) {
    m = MarginsOf(frame, source.Width, source.Height);
    box = TSize{source.Width + m.Left + m.Right, source.Height + m.Top + m.Bottom};
  }
  const TSize s = r.Resize ? FitSize(source.Width, source.Height, box.Width, box.Height) : box;
  if (!outside) return {s, 0, 0, s};
  if (!resizeInForce) {
    // Without a resize box in force the picture keeps its size inside the margins
    // computed for it (also when "Resize" is on with a box of 4 pixels or less).
    m = MarginsOf(frame, source.Width, source.Height);
    return {
        {source.Width + m.Left + m.Right, source.Height + m.Top + m.Bottom}, m.Left, m.Top, source};
  }
  if (r.Resize && r.Frame) m = MarginsOf(frame, s.Width, s.Height);
  const int roomW = r.ResizeWidth - m.Left - m.Right;
  const int roomH = r.ResizeHeight - m.Top - m.Bottom;
  if ((r.ResizeWidth > 0 && roomW < 1) || (r.ResizeHeight > 0 && roomH < 1))
    throw Error("The frame's margins leave no room for the picture in the resize box");
  const TSize d = FitSize(s.Width, s.Height, roomW, roomH);
  return {{d.Width + m.Left + m.Right, d.Height + m.Top + m.Bottom}, m.Left, m.Top, d};
}

TBitmap32 BuildCanvas(const TBitmap32& work, const TRenderSettings& r,
                      const TFrameGeometry& frame) {
  if (CopiesUnchanged(r, frame)) {
    TBitmap32 canvas;
    canvas = work;
    return canvas;
  }
  return Transfer(work, LayoutCanvas(SizeOf(work), r, frame));
}

std::optional<TCanvasLayout> LayoutCanvasAt(TSize source, const TRenderSettings& r,
                                            const TFrameGeometry& frame, int longSide) {
  const TSize full = LayoutCanvas(source, r, frame).Picture;
  if (longSide >= std::max(full.Width, full.Height)) return std::nullopt;
  const bool wide = full.Width >= full.Height;
  const TSize p = FitSize(full.Width, full.Height, wide ? longSide : 0, wide ? 0 : longSide);
  TCanvasLayout layout{p, 0, 0, p};
  if (r.Frame && frame.Outside) {
    const TMargins m = MarginsOf(frame, p.Width, p.Height);
    layout = {{p.Width + m.Left + m.Right, p.Height + m.Top + m.Bottom}, m.Left, m.Top, p};
  }
  return layout;
}

TBitmap32 BuildCanvasAt(const TBitmap32& work, const TRenderSettings& r,
                        const TFrameGeometry& frame, int longSide) {
  const std::optional<TCanvasLayout> layout = LayoutCanvasAt(SizeOf(work), r, frame, longSide);
  return layout ? Transfer(work, *layout) : BuildCanvas(work, r, frame);
}

}  // namespace quillfen
