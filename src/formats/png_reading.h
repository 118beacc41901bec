// libpng's read structures and the steps of a PNG decode that the whole-picture decoder and
// the row-by-row decode share: the same header checks and the same conversion to 8-bit
// blue, green, red, alpha. Internal to formats/.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>

#include "formats/decoder.h"

namespace quillfen::formats {

// Plain data shared with libpng's callbacks; nothing here has a destructor.
struct TPngSource {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Position;
  char Message[256];
  char Warning[256];  // the first warning: libpng explains a refused header in one
};

// The libpng read structures over `source`, released on every path.
class TPngReader {
 public:
  explicit TPngReader(TPngSource& source);
  ~TPngReader();
  TPngReader(const TPngReader&) = delete;
  TPngReader& operator=(const TPngReader&) = delete;
  bool Valid() const { return FPng && FInfo; }
  png_structp Png() const { return FPng; }
  png_infop Info() const { return FInfo; }

 private:
  png_structp FPng = nullptr;
  png_infop FInfo = nullptr;
};

/// Opens `source` (its Data and Size set), reads the chunks up to the picture data, refuses
/// a picture above the context's limit (claiming its memory when `whole`, see
/// CheckDecodeSize) and keeps its profile in context.Info. Throws DecodeError.
void ReadPngHeader(TPngReader& reader, TPngSource& source, const TDecodeContext& context,
                   bool whole);

/// Sets up the conversion to 8-bit BGRA; libpng allocates its row buffers here. Throws
/// DecodeError.
void SetUpPngRows(TPngReader& reader, TPngSource& source, const TDecodeContext& context);

/// Decodes the next row (of a file without interlacing) into `row`, and after the last one
/// (`last`) reads the file's end, as the whole decode does. Throws DecodeError.
void ReadPngRow(TPngReader& reader, TPngSource& source, const TDecodeContext& context,
                png_bytep row, bool last);

}  // namespace quillfen::formats
