// Fuzz target: the glue around libpng and libtiff, and the JPEG size probe, on arbitrary
// bytes. The first bytes choose: a PNG signature goes to libpng, 0xFF to the JPEG probe,
// anything else to libtiff. Each must either decode or raise Error. A PNG is also decoded
// row by row, as a batch streams it: every row equals the whole decode's, and the row
// decode fails exactly where the whole decode does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/decoder.h"
#include "formats/picture_loader.h"
#include "formats/png_rows.h"

namespace {

void ReadPngRows(const quillfen::TPictureBytes& bytes, const quillfen::TBitmap32& whole,
                 std::int64_t maxPixels) {
  using namespace quillfen;
  try {
    formats::TPngRows rows(bytes, "fuzz", maxPixels);
    if (rows.Interlaced()) return;
    for (int y = 0; y < rows.Height(); ++y) {
      const TColor32* row = rows.NextRow();
      if (!whole.Empty() && !std::equal(row, row + rows.Width(), whole.ScanLine(y))) std::abort();
    }
    if (whole.Empty()) std::abort();  // the rows decoded where the whole decode failed
  } catch (const Error&) {
    if (!whole.Empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillfen;
  TBitmap32 picture;
  // A lower limit than the program's keeps each run within the fuzzer's memory budget.
  const TDecodeOptions options{1 << 24};
  const TPictureBytes bytes(data, data + size);
  const bool png = size > 0 && data[0] == 0x89;
  try {
    if (size > 0 && data[0] == 0xFF) {
      formats::ProbeJpegSize(formats::TByteSpan(data, size),
                             formats::TDecodeContext{"fuzz", options.MaxPixels});
    } else {
      DecodePicture(png ? TPictureFormat::Png : TPictureFormat::Tiff, bytes, "fuzz", picture,
                    options);
    }
  } catch (const Error&) {
  }
  if (png) ReadPngRows(bytes, picture, options.MaxPixels);
  return 0;
}
