/*
 * Judges ICC profiles and builds them with LittleCMS. Each check passes the header test of
 * IsWellFormedIccProfile before LittleCMS opens the bytes, and a TLcmsProfile handle closes every
 * opened profile. IsSrgbProfile compares a matrix/TRC profile's colorants and curves with
 * LittleCMS's built-in sRGB, and ProfileToActOn trims padding and then applies the usability and
 * sRGB tests. IccProfileForNclx builds a profile from H.273 primaries and a transfer curve, then
 * serializes it.
 */
#include "colour/icc_profile.h"

#include <cmath>

#include "base/byte_cursor.h"
#include "colour/lcms_handles.h"

namespace quillfen {

namespace {

using colour::TLcmsProfile;
using colour::TLcmsToneCurve;

// This is the 128-byte ICC header plus the 4-byte tag count: the least a profile can hold.
constexpr std::size_t kHeaderSize = 132;

std::uint32_t BigEndian32(std::span<const std::uint8_t> data, std::size_t at) {
  return BigEndianNumber(data.subspan(at, 4));
}

// Bytes whose header fails the check give null, so LittleCMS never sees them.
TLcmsProfile Open(std::span<const std::uint8_t> profile) {
  if (!IsWellFormedIccProfile(profile)) return nullptr;
  return TLcmsProfile(
      cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
}

// Each of X, Y and Z must differ by less than 0.003; a tag missing from either profile (null)
// counts as different.
bool CloseXyz(const cmsCIEXYZ* a, const cmsCIEXYZ* b) {
  constexpr double kTolerance = 0.003;
  return a && b && std::fabs(a->X - b->X) < kTolerance && std::fabs(a->Y - b->Y) < kTolerance &&
         std::fabs(a->Z - b->Z) < kTolerance;
}

bool CloseCurve(const cmsToneCurve* a, const cmsToneCurve* b) {
  if (!a || !b) return false;
  // The curves are sampled at 65 evenly spaced inputs, 0, 1/64, ..., 1; any one difference over
  // 0.004 fails.
  for (int i = 0; i <= 64; ++i) {
    const float x = static_cast<float>(i) / 64.0f;
    if (std::fabs(cmsEvalToneCurveFloat(a, x) - cmsEvalToneCurveFloat(b, x)) > 0.004f) return false;
  }
  return true;
}

// H.273 primaries as CIE xy chromaticities (red, green, blue) and white point.
struct TPrimaries {
  cmsCIExyYTRIPLE Rgb;
  cmsCIExyY White;
};
bool PrimariesOf(int code, TPrimaries& p) {
  const cmsCIExyY d65{0.3127, 0.3290, 1.0};
  switch (code) {
    case 9:  // BT.2020
      p = {{{0.708, 0.292, 1.0}, {0.170, 0.797, 1.0}, {0.131, 0.046, 1.0}}, d65};
      return true;
    case 11:  // DCI-P3 with its own white
      p = {{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}}, {0.314, 0.351, 1.0}};
      return true;
    case 12:  // P3-D65 (Display P3)
      p = {{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}}, d65};
      return true;
    case 1:  // BT.709 / sRGB
    case 2:  // unspecified: taken as sRGB
      p = {{{0.640, 0.330, 1.0}, {0.300, 0.600, 1.0}, {0.150, 0.060, 1.0}}, d65};
      return true;
    default:
      return false;
  }
}

// The tone curve of an H.273 transfer characteristic, or null for one not supported.
cmsToneCurve* TransferCurve(int code) {
  switch (code) {
    case 2:
    case 13: {  // sRGB (unspecified taken as sRGB)
      // These are LittleCMS type-4 parameters g, a, b, c, d: Y = (aX + b)^g for X >= d, otherwise
      // cX, which here is the sRGB curve with its 0.04045 break.
      const double p[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
      return cmsBuildParametricToneCurve(nullptr, 4, p);
    }
    case 1:
    case 6:
    case 14:
    case 15: {  // BT.709: inverse of 1.099 L^0.45 - 0.099, linear below 0.081
      const double p[5] = {1.0 / 0.45, 1.0 / 1.099, 0.099 / 1.099, 1.0 / 4.5, 0.081};
      return cmsBuildParametricToneCurve(nullptr, 4, p);
    }
    case 4:
      return cmsBuildGamma(nullptr, 2.2);
    case 5:
      return cmsBuildGamma(nullptr, 2.8);
    case 8:
      return cmsBuildGamma(nullptr, 1.0);
    default:
      return nullptr;
  }
}

bool IsSrgbTransfer(int code) { return code == 2 || code == 13; }

}  // namespace

bool IsWellFormedIccProfile(std::span<const std::uint8_t> profile) {
  // The size field at offset 0 must equal the span's length exactly, so a padded profile fails
  // here until ProfileToActOn trims it.
  return profile.size() >= kHeaderSize && BigEndian32(profile, 0) == profile.size() &&
         BigEndian32(profile, 36) == 0x61637370;  // "acsp"
}

bool IsUsableRgbProfile(std::span<const std::uint8_t> profile) {
  const TLcmsProfile p = Open(profile);
  if (!p || cmsGetColorSpace(p.get()) != cmsSigRgbData) return false;
  const cmsProfileClassSignature cls = cmsGetDeviceClass(p.get());
  if (cls != cmsSigInputClass && cls != cmsSigDisplayClass && cls != cmsSigColorSpaceClass &&
      cls != cmsSigOutputClass)
    return false;
  // Usable means LittleCMS accepts the profile as a source under perceptual or relative
  // colorimetric intent.
  return cmsIsIntentSupported(p.get(), INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT) ||
         cmsIsIntentSupported(p.get(), INTENT_RELATIVE_COLORIMETRIC, LCMS_USED_AS_INPUT);
}

bool IsCmykProfile(std::span<const std::uint8_t> profile) {
  const TLcmsProfile p = Open(profile);
  return p && cmsGetColorSpace(p.get()) == cmsSigCmykData;
}

bool IsSrgbProfile(std::span<const std::uint8_t> profile) {
  const TLcmsProfile p = Open(profile);
  // Only matrix/TRC profiles are compared, so a table-based RGB profile never counts as sRGB.
  if (!p || cmsGetColorSpace(p.get()) != cmsSigRgbData || !cmsIsMatrixShaper(p.get())) return false;
  const TLcmsProfile srgb(cmsCreate_sRGBProfile());
  if (!srgb) return false;
  for (const cmsTagSignature tag :
       {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
    if (!CloseXyz(static_cast<const cmsCIEXYZ*>(cmsReadTag(p.get(), tag)),
                  static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb.get(), tag))))
      return false;
  }
  for (const cmsTagSignature tag : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}) {
    if (!CloseCurve(static_cast<const cmsToneCurve*>(cmsReadTag(p.get(), tag)),
                    static_cast<const cmsToneCurve*>(cmsReadTag(srgb.get(), tag))))
      return false;
  }
  return true;
}

TIccProfile ProfileToActOn(std::span<const std::uint8_t> found) {
  // Some writers pad the profile (a HEIF colr box of an even size, say): the profile is the
  // length its header declares.
  if (found.size() >= kHeaderSize) {
    const std::uint32_t declared = BigEndian32(found, 0);
    // For example, a 3146-byte profile padded to 3148 bytes is cut to 3146; a declared size under
    // 132, or one not shorter than the data, leaves the bytes as found.
    if (declared >= kHeaderSize && declared < found.size()) found = found.first(declared);
  }
  if (found.empty() || !IsUsableRgbProfile(found) || IsSrgbProfile(found)) return {};
  return {found.begin(), found.end()};
}

TIccProfile IccProfileForNclx(int primaries, int transfer) {
  TPrimaries p;
  if (!PrimariesOf(primaries, p)) return {};
  // BT.709 or unspecified primaries with an sRGB curve are sRGB itself, so no profile is made.
  if ((primaries == 1 || primaries == 2) && IsSrgbTransfer(transfer)) return {};
  const TLcmsToneCurve curve(TransferCurve(transfer));
  if (!curve) return {};
  // The same curve serves red, green and blue; TLcmsToneCurve frees it when the function returns.
  cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
  const TLcmsProfile profile(cmsCreateRGBProfile(&p.White, &p.Rgb, curves));
  if (!profile) return {};
  cmsUInt32Number size = 0;
  // The first save, with a null buffer, only reports the size; the second writes into a buffer of
  // that size, and resize keeps what was written.
  if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
  TIccProfile bytes(size);
  if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace quillfen
