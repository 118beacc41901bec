/*
 * Composites the pixels that are not fully opaque over an opaque colour, in place, and tests
 * whether a picture has any such pixel.
 */
#include "image/flatten.h"

namespace quillfen {
namespace {

std::uint8_t Mix(unsigned source, unsigned background, unsigned alpha) {
  // Adding 127 before dividing rounds to the nearest value. Source 255 over background 0 at alpha
  // 128 gives 32767 / 255 = 128.
  return static_cast<std::uint8_t>((source * alpha + background * (255 - alpha) + 127) / 255);
}

}  // namespace

void FlattenOnto(TBitmap32& picture, TColor32 background) {
  FlattenRowOnto(picture.Bits(), picture.PixelCount(), background);
}

void FlattenRowOnto(TColor32* pixels, std::size_t count, TColor32 background) {
  for (std::size_t i = 0; i < count; ++i) {
    const TColor32 c = pixels[i];
    const unsigned a = AlphaOf(c);
    if (a == 255) continue;
    pixels[i] =
        Color32(Mix(RedOf(c), RedOf(background), a), Mix(GreenOf(c), GreenOf(background), a),
                Mix(BlueOf(c), BlueOf(background), a));
  }
}

bool HasTransparency(const TBitmap32& picture) {
  const TColor32* pixels = picture.Bits();
  for (std::size_t i = 0; i < picture.PixelCount(); ++i)
    if (AlphaOf(pixels[i]) != 255) return true;
  return false;
}

}  // namespace quillfen
