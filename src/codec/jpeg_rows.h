// Decoding a JPEG row by row with the library codec, for work that takes each row as it
// comes and never needs the whole picture at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "codec/jpeg_codec.h"
#include "image/bitmap32.h"

namespace quillfen {

/// The library codec's decode of a JPEG held in memory, handed out one row at a time from
/// the top, each row as LoadJpegFile writes it (blue, green, red, 255). Rows come out final
/// only for one or three components: the pixels of a four-component file (CMYK, YCCK, or
/// Y Cb Cr with alpha) need a pass of their own after the decode, so such a file is only
/// opened here to learn its size.
class TJpegRows {
 public:
  /// Reads the header of `data`, which must outlive this object, and refuses a picture above
  /// `maxPixels` or too big for the file's length before decoding anything: throws Error and
  /// EIJLError as LoadJpegFile does. `name` is the file name in messages.
  TJpegRows(const TJpegBytes& data, const std::string& name, std::int64_t maxPixels);
  ~TJpegRows();
  TJpegRows(const TJpegRows&) = delete;
  TJpegRows& operator=(const TJpegRows&) = delete;

  int Width() const;
  int Height() const;
  /// True when NextRow may be called: the file's rows come out of libjpeg final.
  bool RowsAreFinal() const;
  /// Most rows one ReadRows call decodes.
  static constexpr int kMaxRows = 16;
  /// Decodes the next rows: at least one, at most `count` (1 .. kMaxRows); returns how many.
  /// Row(0), Row(1), ... are their pixels (Width() each), valid until the next call. Throws
  /// EIJLError as LoadJpegFile does when the data is damaged, Error for a `count` out of
  /// range, past the last row, or for a file whose rows are not final.
  int ReadRows(int count);
  const TColor32* Row(int i) const;
  /// The next row alone: ReadRows(1), then Row(0).
  const TColor32* NextRow();

 private:
  struct TState;
  std::unique_ptr<TState> F;
};

/// The bytes of a JPEG file after the checks LoadJpegFile makes of its name and kind. Throws
/// as LoadJpegFile.
TJpegBytes ReadJpegFileBytes(const std::string& FileName);

}  // namespace quillfen
