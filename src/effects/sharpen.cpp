#include "effects/sharpen.h"

#include <cmath>

#include "effects/convolve.h"
#include "effects/pixel_math.h"
#include "image/error.h"

namespace quillfen {
namespace {

constexpr TKernel3x3 kBinomial = {1, 2, 1, 2, 4, 2, 1, 2, 1};
constexpr int kBinomialDivisor = 16;

std::uint8_t SharpenChannel(unsigned source, unsigned blurred, float amount) {
  const int d = static_cast<int>(source) - static_cast<int>(blurred);
  // d * amount is exact in double precision; beyond +-256 every result clips alike, so the
  // bound only keeps the conversion to int defined for huge amounts.
  const double t = std::trunc(d * static_cast<double>(amount));
  const double bounded = t < -256 ? -256 : (t > 256 ? 256 : t);
  return ClampByte(static_cast<int>(source) + static_cast<int>(bounded));
}

}  // namespace

void SharpenImage(TBitmap32& dest, const TBitmap32& source, float amount) {
  if (!std::isfinite(amount)) throw Error("Invalid sharpen amount");
  TBitmap32 blurred;
  CopyBitmap32(blurred, source, true);
  Convolve3x3(kBinomial, kBinomialDivisor, blurred);
  if (&dest != &source && (dest.Width() != source.Width() || dest.Height() != source.Height()))
    dest.SetSize(source.Width(), source.Height());
  const TColor32* src = source.Bits();
  const TColor32* blur = blurred.Bits();
  TColor32* out = dest.Bits();
  for (std::size_t i = 0; i < source.PixelCount(); ++i) {
    TColor32 pixel = src[i] & 0xFF000000u;
    for (int shift = 16; shift >= 0; shift -= 8)  // red, green, blue
      pixel |= TColor32{SharpenChannel((src[i] >> shift) & 0xFF, (blur[i] >> shift) & 0xFF, amount)}
               << shift;
    out[i] = pixel;
  }
}

}  // namespace quillfen
