/*
 * Builds a canvas from a stored JPEG or PNG by feeding its decoded rows straight into a streaming
 * resampler, so only the resized picture is held in memory. The public builders work out a layout;
 * when the picture is not resized, is empty, or the recipe copies unchanged, the file is decoded
 * whole and handed to BuildCanvas instead. Otherwise StreamIntoCanvas first checks that the file
 * still has the upright size recorded in Upright. A row-source adapter then hands the decoder's
 * rows to StretchStreamed. A turned JPEG is resampled in file orientation with turned taps into a
 * small bitmap, which ApplyTurn sets upright before it is placed inside the canvas margins.
 */
#include "engine/streamed_canvas.h"

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "codec/jpeg_rows.h"
#include "formats/png_rows.h"
#include "image/flatten.h"
#include "image/resample.h"
#include "image/resample_stream.h"
#include "image/turn.h"

namespace quillfen {
namespace {

class TDecodedRows : public TRowSource {
 public:
  explicit TDecodedRows(TJpegRows& rows) : FRows(rows) {}
  int NextRows(int count, const TColor32** rows) override {
    // The request is capped at kMaxRows so that rows[] is filled from a single ReadRows batch; the
    // count returned is what that batch actually gave.
    const int got = FRows.ReadRows(std::min(count, TJpegRows::kMaxRows));
    for (int i = 0; i < got; ++i) rows[i] = FRows.Row(i);
    return got;
  }

 private:
  TJpegRows& FRows;
};

// A PNG's rows, each laid over the background colour as the whole picture would be.
class TPngDecodedRows : public TRowSource {
 public:
  TPngDecodedRows(formats::TPngRows& rows, TColor32 background)
      : FRows(rows), FBackground(background), FRow(static_cast<std::size_t>(rows.Width())) {}
  // The count is ignored and one row is returned per call. The copy into FRow lets the flatten
  // write over it without altering the decoder's own row.
  int NextRows(int /*count*/, const TColor32** rows) override {
    const TColor32* row = FRows.NextRow();
    std::copy(row, row + FRow.size(), FRow.begin());
    FlattenRowOnto(FRow.data(), FRow.size(), FBackground);
    rows[0] = FRow.data();
    return 1;
  }

 private:
  formats::TPngRows& FRows;
  TColor32 FBackground;
  std::vector<TColor32> FRow;
};

// A streamed PNG's canvas: its rows resampled as they are decoded (never turned).
TBitmap32 BuildStreamedPngCanvas(const TStreamedJpeg& file, const std::string& name,
                                 const TCanvasLayout& layout) {
  formats::TPngRows rows(file.Bytes, name, file.MaxPixels);
  // An interlaced file, or a size other than the one recorded at load time, is treated as a
  // changed file rather than resampled.
  if (rows.Interlaced() || !(TSize{rows.Width(), rows.Height()} == file.Upright))
    throw Error(name + "\rThe file changed since it was loaded");
  const TStretchTaps taps =
      UprightTaps(layout.Picture.Width, layout.Picture.Height, rows.Width(), rows.Height());
  TPngDecodedRows source(rows, file.Background);
  TBitmap32 canvas;
  canvas.SetSize(layout.Canvas.Width, layout.Canvas.Height);
  StretchStreamed(canvas, layout.Left, layout.Top, taps, rows.Width(), rows.Height(), source);
  return canvas;
}

// A None turn, like any value not listed, falls through to TTurn::None.
TTurn TurnOf(TDecodeTurn turn) {
  switch (turn) {
    case TDecodeTurn::Half:
      return TTurn::Half;
    case TDecodeTurn::Clockwise:
      return TTurn::Clockwise90;
    case TDecodeTurn::CounterClockwise:
      return TTurn::CounterClockwise90;
    case TDecodeTurn::None:
      break;
  }
  return TTurn::None;
}

// The picture of `layout` resampled from the file's rows as they are decoded, into a new
// canvas of the layout. The picture has another size than the file.
TBitmap32 StreamIntoCanvas(const TStreamedJpeg& file, const std::string& name,
                           const TCanvasLayout& layout) {
  if (file.Format == TPictureFormat::Png) return BuildStreamedPngCanvas(file, name, layout);
  const TSize picture = layout.Picture;
  TJpegRows rows(file.Bytes, name, file.MaxPixels);
  const TTurn turn = TurnOf(file.Turn);
  // After a quarter turn the file's width becomes the upright height: a 4000x3000 file turned
  // Clockwise is 3000x4000 upright.
  const bool quarter = turn == TTurn::Clockwise90 || turn == TTurn::CounterClockwise90;
  const TSize upright =
      quarter ? TSize{rows.Height(), rows.Width()} : TSize{rows.Width(), rows.Height()};
  if (!rows.RowsAreFinal() || !(upright == file.Upright))
    throw Error(name + "\rThe file changed since it was loaded");
  const TStretchTaps taps =
      TurnedTaps(picture.Width, picture.Height, rows.Width(), rows.Height(), turn);
  TDecodedRows source(rows);
  if (turn == TTurn::None) {
    TBitmap32 canvas;
    canvas.SetSize(layout.Canvas.Width, layout.Canvas.Height);
    StretchStreamed(canvas, layout.Left, layout.Top, taps, rows.Width(), rows.Height(), source);
    return canvas;
  }
  // This bitmap is sized by the tap counts, which follow file orientation. For example, an 800x600
  // upright picture from a clockwise file is 600 columns by 800 rows here until ApplyTurn swaps
  // them.
  TBitmap32 turned;
  turned.SetSizeUncleared(static_cast<int>(taps.Columns.size()),
                          static_cast<int>(taps.Rows.size()));
  StretchStreamed(turned, 0, 0, taps, rows.Width(), rows.Height(), source);
  ApplyTurn(turned, turn);
  if (layout.Canvas == picture) return turned;  // no margins: the turned picture is the canvas
  TBitmap32 canvas;
  canvas.SetSize(layout.Canvas.Width, layout.Canvas.Height);
  StretchTransfer(canvas, layout.Left, layout.Top, picture.Width, picture.Height,
                  turned);  // a copy
  return canvas;
}

}  // namespace

TBitmap32 DecodeStreamedWhole(const TStreamedJpeg& file, const std::string& name) {
  TBitmap32 picture;
  if (file.Format == TPictureFormat::Png) {
    DecodePicture(TPictureFormat::Png, file.Bytes, name, picture, TDecodeOptions{file.MaxPixels});
    FlattenOnto(picture, file.Background);
    return picture;
  }
  DecodeJpegBytesTurned(picture, file.Bytes, name, file.MaxPixels, file.Turn);
  return picture;
}

TBitmap32 BuildStreamedCanvas(const TStreamedJpeg& file, const std::string& name,
                              const TRenderSettings& recipe, const TFrameGeometry& frame) {
  const TCanvasLayout layout = LayoutCanvas(file.Upright, recipe, frame);
  const TSize picture = layout.Picture;
  // Streaming only helps when the picture is actually resized to a non-empty size; every other
  // case takes the whole-decode path.
  if (CopiesUnchanged(recipe, frame) || picture == file.Upright || picture.Width <= 0 ||
      picture.Height <= 0)
    return BuildCanvas(DecodeStreamedWhole(file, name), recipe, frame);
  return StreamIntoCanvas(file, name, layout);
}

TBitmap32 BuildStreamedCanvasAt(const TStreamedJpeg& file, const std::string& name,
                                const TRenderSettings& recipe, const TFrameGeometry& frame,
                                int longSide) {
  const std::optional<TCanvasLayout> layout = LayoutCanvasAt(file.Upright, recipe, frame, longSide);
  // When LayoutCanvasAt gives no layout for longSide, the canvas is built at the recipe's own
  // size.
  if (!layout) return BuildStreamedCanvas(file, name, recipe, frame);
  return StreamIntoCanvas(file, name, *layout);
}

}  // namespace quillfen
