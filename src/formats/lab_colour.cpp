/*
 * Wraps one LittleCMS transform from D50 Lab doubles to 8-bit sRGB. The constructor builds it from
 * two built-in profiles and throws if that fails, Convert runs it over arrays, and the destructor
 * deletes it.
 */
#include "formats/lab_colour.h"

#include <lcms2.h>

#include <algorithm>
#include <memory>

namespace quillfen::formats {

namespace {

// LittleCMS profiles, closed on every path.
struct TProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using TProfile = std::unique_ptr<void, TProfileCloser>;

static_assert(sizeof(TLab) == sizeof(cmsCIELab), "TLab is handed to LittleCMS as cmsCIELab");

}  // namespace

TLabToSrgb::TLabToSrgb(const TDecodeContext& context) {
  const TProfile lab(cmsCreateLab4Profile(cmsD50_xyY()));
  const TProfile srgb(cmsCreate_sRGBProfile());
  if (lab && srgb)
    FTransform = cmsCreateTransform(lab.get(), TYPE_Lab_DBL, srgb.get(), TYPE_RGB_8,
                                    INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  // If either profile is missing, FTransform stays null and construction ends in this error; the
  // destructor does not run after a throwing constructor.
  if (!FTransform) throw DecodeError(context, "cannot convert Lab colours");
}

TLabToSrgb::~TLabToSrgb() { cmsDeleteTransform(FTransform); }

void TLabToSrgb::Convert(const TLab* lab, std::uint8_t* rgb, std::size_t count) const {
  // LittleCMS takes the count as a 32-bit number: long rows go in pieces.
  constexpr std::size_t kPiece = 1u << 20;
  // With a count of 2,500,000 the pieces are 1,048,576, 1,048,576 and 402,848 colours. Each output
  // offset advances three bytes per colour done.
  for (std::size_t done = 0; done < count; done += kPiece) {
    const std::size_t n = std::min(kPiece, count - done);
    cmsDoTransform(FTransform, lab + done, rgb + done * 3, static_cast<cmsUInt32Number>(n));
  }
}

}  // namespace quillfen::formats
