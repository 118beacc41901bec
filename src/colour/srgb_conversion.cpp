#include "colour/srgb_conversion.h"

#include <algorithm>
#include <bit>

#include "colour/icc_profile.h"
#include "colour/lcms_handles.h"

namespace quillfen {

// A TColor32 (0xAARRGGBB) lies in memory as B, G, R, A on this byte order.
static_assert(std::endian::native == std::endian::little, "pixels are handed over as BGRA bytes");

bool ConvertToSrgb(TBitmap32& picture, std::span<const std::uint8_t> profile) {
  if (!IsUsableRgbProfile(profile)) return false;
  const colour::TLcmsProfile source(
      cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
  const colour::TLcmsProfile srgb(cmsCreate_sRGBProfile());
  if (!source || !srgb) return false;
  const colour::TLcmsTransform transform(
      cmsCreateTransform(source.get(), TYPE_BGRA_8, srgb.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL,
                         cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_COPY_ALPHA));
  if (!transform) return false;
  // LittleCMS counts pixels in 32 bits: a picture goes through a row at a time.
  for (int y = 0; y < picture.Height(); ++y) {
    TColor32* row = picture.ScanLine(y);
    cmsDoTransform(transform.get(), row, row, static_cast<cmsUInt32Number>(picture.Width()));
  }
  return true;
}

bool ConvertCmykInksToSrgb(TBitmap32& picture, std::span<const std::uint8_t> profile) {
  if (!IsWellFormedIccProfile(profile)) return false;
  const colour::TLcmsProfile source(
      cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
  if (!source || cmsGetColorSpace(source.get()) != cmsSigCmykData) return false;
  const colour::TLcmsProfile srgb(cmsCreate_sRGBProfile());
  if (!srgb) return false;
  // Four ink bytes in, blue, green, red and a fourth byte out, in the same memory.
  const colour::TLcmsTransform transform(
      cmsCreateTransform(source.get(), TYPE_CMYK_8_REV, srgb.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL,
                         cmsFLAGS_BLACKPOINTCOMPENSATION));
  if (!transform) return false;
  for (int y = 0; y < picture.Height(); ++y) {
    TColor32* row = picture.ScanLine(y);
    cmsDoTransform(transform.get(), row, row, static_cast<cmsUInt32Number>(picture.Width()));
    for (int x = 0; x < picture.Width(); ++x) row[x] |= 0xFF000000u;
  }
  return true;
}

}  // namespace quillfen
