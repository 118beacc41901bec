// The Lanczos stretch fed one source row at a time, so that a picture can be resampled as it
// is decoded, without ever holding it whole; and the taps that resample a picture stored
// turned straight into the turned result.
#pragma once

#include <vector>

#include "image/bitmap32.h"
#include "image/resample.h"
#include "image/turn.h"

namespace quillfen {

/// Source rows handed over a few at a time, top to bottom.
class TRowSource {
 public:
  virtual ~TRowSource() = default;
  /// Puts the pixels of the next rows, at least one and at most `count` (count >= 1, never
  /// past the last row), into rows[0], rows[1], ...; returns how many. The pixels stay valid
  /// until the next call.
  virtual int NextRows(int count, const TColor32** rows) = 0;
};

/// The taps of both axes of one stretch: one list per destination column and per row, each
/// list's source positions in ascending order.
struct TStretchTaps {
  std::vector<std::vector<TTap>> Columns;
  std::vector<std::vector<TTap>> Rows;
};

/// The taps StretchTransfer uses to resample a source of this size to width x height.
TStretchTaps UprightTaps(int width, int height, int sourceWidth, int sourceHeight);

/// The taps that resample a source stored as (fileWidth x fileHeight) and shown turned by
/// `turn` to an upright result of width x height: the result of this stretch, turned by
/// `turn`, is exactly the StretchTransfer of the turned source, since every pixel is the same
/// sum of row weight * column weight * source pixel, only taken along the file's own axes.
/// The stretch's own result is width x height, or height x width for a quarter turn.
TStretchTaps TurnedTaps(int width, int height, int fileWidth, int fileHeight, TTurn turn);

/// Draws the source that `source` hands over (sourceWidth x sourceHeight pixels) into the
/// rectangle (left, top, taps.Columns.size(), taps.Rows.size()) of `dest`, the same pixels as
/// StretchTransfer with these taps. The source rows are asked for a few at a time and each
/// summed horizontally as it arrives (the column weights stay in the cache over the batch),
/// into a ring of as many rows as the destination rows need at once plus a batch; a
/// destination row is written as soon as its last source row is in. Every source row is taken, to
/// the last, also those no destination row needs. One thread. Throws Error for a rectangle outside
/// `dest`, empty taps or a tap outside the source, and whatever `source` throws.
void StretchStreamed(TBitmap32& dest, int left, int top, const TStretchTaps& taps, int sourceWidth,
                     int sourceHeight, TRowSource& source,
                     TResampleKernel kernel = TResampleKernel::Fast);

}  // namespace quillfen
