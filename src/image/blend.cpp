/*
 * Holds the per-pixel arithmetic behind the public blend functions. The Master variants first
 * scale F's alpha with ScaledAlpha. Both blend kinds then share BlendWithAlpha or MergeWithAlpha.
 */
#include "image/blend.h"

namespace quillfen {
namespace {

TColor32 MixChannels(TColor32 f, TColor32 b, unsigned fa) {
  TColor32 result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const unsigned fc = (f >> shift) & 0xFF;
    const unsigned bc = (b >> shift) & 0xFF;
    // Alpha is mixed in the same way as the colours. Example: Fa 128, F 255 and B 0 give (32640 +
    // 128) >> 8 = 128.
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

TColor32 MergeWithAlpha(TColor32 f, TColor32 b, unsigned fa) {
  if (fa == 255) return f;
  if (fa == 0) return b;
  const unsigned ba = AlphaOf(b);
  if (ba == 0) return (f & 0x00FFFFFFu) | (TColor32{fa} << 24);
  // Ra is at least Fa, which is above 0 here, so the division below never divides by zero.
  // Example: Fa = Ba = 128 gives Ra = 256 - 64 = 192, and F 255 over B 0 gives 32640 / 192 = 170.
  const unsigned ra = fa + ba - fa * ba / 255;
  TColor32 result = TColor32{ra} << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned fc = (f >> shift) & 0xFF;
    const unsigned bc = (b >> shift) & 0xFF;
    const unsigned mixed = (fa * fc + (255 - fa) * ba * bc / 255) / ra;
    result |= static_cast<TColor32>(mixed & 0xFF) << shift;
  }
  return result;
}

unsigned ScaledAlpha(TColor32 f, std::uint8_t masterAlpha) {
  const unsigned fa = AlphaOf(f);
  // Example: master 128 with Fa 255 gives (129 * 255) >> 8 = 128, and master 0 always gives 0.
  return masterAlpha < 255 ? ((masterAlpha + 1u) * fa) >> 8 : fa;
}

}  // namespace

TColor32 BlendPixel(TColor32 f, TColor32 b) { return BlendWithAlpha(f, b, AlphaOf(f)); }

TColor32 BlendPixelMaster(TColor32 f, TColor32 b, std::uint8_t masterAlpha) {
  return BlendWithAlpha(f, b, ScaledAlpha(f, masterAlpha));
}

TColor32 MergePixel(TColor32 f, TColor32 b) { return MergeWithAlpha(f, b, AlphaOf(f)); }

TColor32 MergePixelMaster(TColor32 f, TColor32 b, std::uint8_t masterAlpha) {
  return MergeWithAlpha(f, b, ScaledAlpha(f, masterAlpha));
}

}  // namespace quillfen
