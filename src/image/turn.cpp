/*
 * The quarter turns build a new bitmap with width and height swapped, copy each pixel to its
 * mapped place and swap the pixels in, while the half turn works in place.
 */
#include "image/turn.h"

#include <algorithm>

namespace quillfen {

void TurnClockwise90(TBitmap32& Image) {
  const int wd = Image.Width(), ht = Image.Height();
  if (Image.Empty()) return;
  TBitmap32 turned(ht, wd);
  for (int y = 0; y < ht; ++y) {
    const TColor32* row = Image.ScanLine(y);
    // E.g. Wd 4, Ht 3: source (0, 0) lands at (2, 0) of the 3-wide result, the top-right corner.
    for (int x = 0; x < wd; ++x) turned.SetPixel(ht - 1 - y, x, row[x]);
  }
  Image.SwapPixels(turned);
}

void Turn180(TBitmap32& Image) {
  if (Image.Empty()) return;
  // One reversal of the whole pixel run gives the half turn, with no second bitmap.
  std::reverse(Image.Bits(), Image.Bits() + Image.PixelCount());
}

void TurnCounterClockwise90(TBitmap32& Image) {
  const int wd = Image.Width(), ht = Image.Height();
  if (Image.Empty()) return;
  TBitmap32 turned(ht, wd);
  for (int y = 0; y < ht; ++y) {
    const TColor32* row = Image.ScanLine(y);
    for (int x = 0; x < wd; ++x) turned.SetPixel(y, wd - 1 - x, row[x]);
  }
  Image.SwapPixels(turned);
}

void ApplyTurn(TBitmap32& Image, TTurn turn) {
  switch (turn) {
    case TTurn::Clockwise90:
      return TurnClockwise90(Image);
    case TTurn::Half:
      return Turn180(Image);
    case TTurn::CounterClockwise90:
      return TurnCounterClockwise90(Image);
    case TTurn::None:
      return;
  }
}

}  // namespace quillfen
