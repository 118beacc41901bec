#include "image/blend.h"

namespace quillfen {
namespace {

TColor32 MixChannels(TColor32 f, TColor32 b, unsigned fa) {
  TColor32 result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const unsigned fc = (f >> shift) & 0xFF;
    const unsigned bc = (b >> shift) & 0xFF;
    const unsigned mixed = (bc * (256 - fa) + fc * fa + 128) >> 8;
    result |= static_cast<TColor32>(mixed & 0xFF) << shift;
  }
  return result;
}

TColor32 BlendWithAlpha(TColor32 f, TColor32 b, unsigned fa) {
  if (fa == 0) return b;
  if (fa == 255) return f;
  return MixChannels(f, b, fa);
}

}  // namespace

TColor32 BlendPixel(TColor32 f, TColor32 b) { return BlendWithAlpha(f, b, AlphaOf(f)); }

TColor32 BlendPixelMaster(TColor32 f, TColor32 b, std::uint8_t masterAlpha) {
  unsigned fa = AlphaOf(f);
  if (masterAlpha < 255) fa = ((masterAlpha + 1u) * fa) >> 8;
  return BlendWithAlpha(f, b, fa);
}

}  // namespace quillfen
