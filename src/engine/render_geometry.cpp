#include "engine/render_geometry.h"

#include "engine/fit_size.h"
#include "image/error.h"
#include "image/resample.h"

namespace quillfen {

// Geometry and transfer: fits the picture into the box (leaving room for a frame drawn
// outside it) and resamples it into a new canvas; everything outside the picture stays
// $00000000. An error of the transfer leaves an empty canvas.
TBitmap32 BuildCanvas(const TBitmap32& work, const TRenderSettings& r,
                      const TFrameGeometry& frame) {
  const bool outside = r.Frame && frame.Outside;
  const auto marginsFor = [&](int w, int h) {
    return frame.Margins ? frame.Margins(w, h) : TMargins{};
  };
  TBitmap32 canvas;
  if (!r.Resize && !outside) {
    canvas = work;
    return canvas;
  }
  const bool resizeInForce = r.Resize && (r.ResizeWidth > 4 || r.ResizeHeight > 4);
  TMargins m;
  TSize box{work.Width(), work.Height()};
  if (resizeInForce) {
    box = TSize{r.ResizeWidth, r.ResizeHeight};
  } else if (r.Frame) {
    m = marginsFor(work.Width(), work.Height());
    box = TSize{work.Width() + m.Left + m.Right, work.Height() + m.Top + m.Bottom};
  }
  const TSize s = r.Resize ? FitSize(work.Width(), work.Height(), box.Width, box.Height) : box;
  canvas.SetSize(s.Width, s.Height);
  if (r.Resize && r.Frame) m = marginsFor(s.Width, s.Height);

  int left = 0, top = 0;
  TSize d = s;
  if (outside) {
    left = m.Left;
    top = m.Top;
    if (resizeInForce) {
      const int roomW = r.ResizeWidth - m.Left - m.Right;
      const int roomH = r.ResizeHeight - m.Top - m.Bottom;
      if ((r.ResizeWidth > 0 && roomW < 1) || (r.ResizeHeight > 0 && roomH < 1))
        throw Error("The frame's margins leave no room for the picture in the resize box");
      d = FitSize(s.Width, s.Height, roomW, roomH);
      canvas.SetSize(d.Width + m.Left + m.Right, d.Height + m.Top + m.Bottom);
    } else {
      // Without a resize box in force the picture keeps its size inside the margins
      // computed for it (also when "Resize" is on with a box of 4 pixels or less).
      m = marginsFor(work.Width(), work.Height());
      canvas.SetSize(work.Width() + m.Left + m.Right, work.Height() + m.Top + m.Bottom);
      left = m.Left;
      top = m.Top;
      d = TSize{work.Width(), work.Height()};
    }
  }
  try {
    StretchTransfer(canvas, left, top, d.Width, d.Height, work);
  } catch (const Error&) {
    canvas.SetSize(0, 0);
  }
  return canvas;
}

}  // namespace quillfen
