// Fuzz target: the glue around libheif, libwebp and libjxl on arbitrary bytes, with what the
// decoders report (EXIF block, colour profile) taken on as the render takes it on. The
// container's own signature picks the decoder: "ftyp" at offset 4 goes to libheif, "RIFF" to
// libwebp, anything else to libjxl. Each must either decode or raise Error.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "codec/exif_data.h"
#include "colour/icc_profile.h"
#include "colour/srgb_conversion.h"
#include "formats/picture_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillfen;
  TPictureFormat format = TPictureFormat::Jxl;
  if (size >= 8 && std::memcmp(data + 4, "ftyp", 4) == 0) format = TPictureFormat::Heif;
  if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) format = TPictureFormat::Webp;
  TBitmap32 picture;
  TPictureInfo info;
  // A lower limit than the program's keeps each run within the fuzzer's memory budget.
  const TDecodeOptions options{1 << 22};
  try {
    DecodePicture(format, TPictureBytes(data, data + size), "fuzz", picture, options, info);
  } catch (const Error&) {
    return 0;
  }
  TimgData exif;
  exif.ReadExifBlock(info.Exif, "fuzz.heic");
  const TIccProfile profile = ProfileToActOn(info.IccProfile);
  if (!profile.empty()) ConvertToSrgb(picture, profile);
  return 0;
}
