// Fuzz target: our BMP decoder on arbitrary bytes must either decode or raise Error.
#include <cstddef>
#include <cstdint>

#include "formats/picture_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillfen::TBitmap32 picture;
  try {
    // A lower limit than the program's keeps each run within the fuzzer's memory budget.
    quillfen::DecodePicture(quillfen::TPictureFormat::Bmp,
                            quillfen::TPictureBytes(data, data + size), "fuzz", picture,
                            quillfen::TDecodeOptions{1 << 24});
  } catch (const quillfen::Error&) {
  }
  return 0;
}
