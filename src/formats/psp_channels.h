// The pixel side of Paint Shop Pro files: unpacking one channel (uncompressed, RLE or LZ77)
// into pixels. Internal to formats/.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/decoder.h"

namespace quillfen::formats {

/// Channel compression as the general image attributes and composite attributes name it.
enum class TPspCompression : std::uint16_t { None = 0, Rle = 1, Lz77 = 2, Jpeg = 3 };

/// Unpacks one 8-bit channel of exactly `size` bytes from `packed`. Throws Error when the
/// data is damaged or holds too few bytes.
std::vector<std::uint8_t> UnpackPspChannel(TByteSpan packed, TPspCompression compression,
                                           std::size_t size, const TDecodeContext& context);

/// The channels of one bitmap (a layer or the stored composite), each Width * Height bytes;
/// empty when the file does not carry it.
struct TPspBitmap {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Red, Green, Blue, Grey, Transparency;
};

/// The bitmap as straight-alpha pixels: colour from the red, green and blue channels (or the
/// grey channel), alpha from the transparency mask (255 without one).
TBitmap32 PspBitmapPixels(const TPspBitmap& bitmap, bool greyscale, const TDecodeContext& context);

}  // namespace quillfen::formats
