// A PNG decoded one row at a time from the top, for work that takes each row as it comes
// and never needs the whole picture at once (the streamed resample of a command-line
// batch). Interlaced files hand their rows out only whole; they are decoded by DecodePicture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/picture_loader.h"
#include "image/bitmap32.h"

namespace quillfen::formats {

class TPngRows {
 public:
  /// Reads the header of `data`, which must outlive this object: throws Error as
  /// DecodePicture does for a file that is no PNG, a damaged header, or a picture above
  /// `maxPixels` (refused before anything that grows with it is taken; the memory of the
  /// whole picture is not claimed). `name` is the file name in messages.
  TPngRows(const TPictureBytes& data, const std::string& name, std::int64_t maxPixels);
  ~TPngRows();
  TPngRows(const TPngRows&) = delete;
  TPngRows& operator=(const TPngRows&) = delete;

  int Width() const;
  int Height() const;
  /// True for an interlaced file, whose rows NextRow does not give.
  bool Interlaced() const;
  /// The file's iCCP profile; empty without one.
  const std::vector<std::uint8_t>& IccProfile() const;
  /// Decodes the next row: Width() pixels exactly as DecodePicture's row (8-bit blue, green,
  /// red, straight alpha), valid until the next call. After the last row the file's end is
  /// read as the whole decode reads it. Throws Error for damaged data, past the last row and
  /// for an interlaced file.
  const TColor32* NextRow();

 private:
  struct TState;
  std::unique_ptr<TState> F;
};

}  // namespace quillfen::formats
