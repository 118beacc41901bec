// Fuzz target: the glue around libpng and libtiff, and the JPEG size probe, on arbitrary
// bytes. The first bytes choose: a PNG signature goes to libpng, 0xFF to the JPEG probe,
// anything else to libtiff. Each must either decode or raise Error.
#include <cstddef>
#include <cstdint>

#include "formats/decoder.h"
#include "formats/picture_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillfen;
  TBitmap32 picture;
  // A lower limit than the program's keeps each run within the fuzzer's memory budget.
  const TDecodeOptions options{1 << 24};
  try {
    if (size > 0 && data[0] == 0xFF) {
      formats::ProbeJpegSize(formats::TByteSpan(data, size),
                             formats::TDecodeContext{"fuzz", options.MaxPixels});
    } else {
      const TPictureFormat format =
          size > 0 && data[0] == 0x89 ? TPictureFormat::Png : TPictureFormat::Tiff;
      DecodePicture(format, TPictureBytes(data, data + size), "fuzz", picture, options);
    }
  } catch (const Error&) {
  }
  return 0;
}
