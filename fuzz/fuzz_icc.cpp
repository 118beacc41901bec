// Fuzz target: our own readers of outside data around colour profiles and container EXIF
// blocks: ICC_PROFILE chunks of a JPEG head, the profile checks and the sRGB test on the
// joined profile, and the EXIF blocks of HEIF/JPEG XL (offset-prefixed) and WebP (raw).
#include <cstddef>
#include <cstdint>
#include <span>

#include "codec/exif_data.h"
#include "colour/icc_jpeg.h"
#include "colour/icc_profile.h"
#include "formats/container_exif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillfen;
  const std::span<const std::uint8_t> bytes(data, size);
  const TIccProfile joined = ReadJpegIccProfile(bytes);
  ProfileToActOn(joined);
  ProfileToActOn(bytes);
  // Written back, the profile must read as it was.
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  if (!joined.empty() && ReadJpegIccProfile(WithIccProfile(jpeg, joined)) != joined)
    __builtin_trap();
  TimgData exif;
  exif.ReadExifBlock(formats::ExifFromOffsetBlock(bytes), "fuzz.heic");
  exif.ReadExifBlock(formats::ExifFromRawBlock(bytes), "fuzz.webp");
  return 0;
}
