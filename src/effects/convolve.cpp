/*
 * Convolve3x3 first snapshots the image with CopyBitmap32, properties included. It then sums the
 * weighted red, green and blue of each inner pixel's 3 x 3 neighbourhood from that snapshot. Each
 * result goes back into the image with the pixel's own alpha.
 */
#include "effects/convolve.h"

#include <algorithm>
#include <cstdint>

#include "base/error.h"
#include "effects/pixel_math.h"

namespace quillfen {

void CopyBitmap32(TBitmap32& dest, const TBitmap32& source, bool copyProperties) {
  // Copying onto itself would change nothing, so it returns before any resize or copy.
  if (&dest == &source) return;
  if (dest.Width() != source.Width() || dest.Height() != source.Height())
    dest.SetSize(source.Width(), source.Height());
  if (!source.Empty()) std::copy(source.Bits(), source.Bits() + source.PixelCount(), dest.Bits());
  if (copyProperties) {
    dest.DrawMode = source.DrawMode;
    dest.MasterAlpha = source.MasterAlpha;
    dest.CombineMode = source.CombineMode;
  }
}

void Convolve3x3(const TKernel3x3& weights, int divisor, TBitmap32& image) {
  if (divisor == 0) throw Error("3 x 3 convolution with a divisor of 0");
  if (image.Width() < 3 || image.Height() < 3) return;
  TBitmap32 src;
  CopyBitmap32(src, image, true);
  for (int y = 1; y < image.Height() - 1; ++y) {
    for (int x = 1; x < image.Width() - 1; ++x) {
      TColor32 out = image.Pixel(x, y) & 0xFF000000u;
      for (int shift = 16; shift >= 0; shift -= 8) {  // red, green, blue
        // 64-bit sums: no weight, however large, can overflow them.
        std::int64_t s = 0;
        for (int k = 0; k < 9; ++k) {
          // k % 3 picks the column offset and k / 3 the row, so k = 5 reads (x + 1, y).
          const TColor32 p = src.Pixel(x - 1 + k % 3, y - 1 + k / 3);
          s += static_cast<std::int64_t>(weights[static_cast<std::size_t>(k)]) *
               ((p >> shift) & 0xFF);
        }
        // Integer division truncates toward zero, so -7 / 2 gives -3.
        if (divisor != 1) s /= divisor;
        // Narrowing to -1..256 first keeps the int conversion in range for any 64-bit sum, while
        // both ends stay outside 0..255.
        const int bounded = static_cast<int>(std::clamp<std::int64_t>(s, -1, 256));
        out |= TColor32{ClampByte(bounded)} << shift;
      }
      image.SetPixel(x, y, out);
    }
  }
}

}  // namespace quillfen
