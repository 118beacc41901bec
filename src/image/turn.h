// Turns of a picture by a quarter or half turn.
#pragma once

#include "image/bitmap32.h"

namespace quillfen {

// For a picture of width Wd and height Ht, pixel (x, y) goes to:
//   clockwise 90:         (Ht - 1 - y, x)           new size Ht x Wd
//   180:                  (Wd - 1 - x, Ht - 1 - y)  same size
//   counter-clockwise 90: (y, Wd - 1 - x)           new size Ht x Wd
// Each replaces Image's size and pixels and keeps its drawing properties. An empty picture
// stays empty. Throws only when memory runs out (Image then stays as it was).

void TurnClockwise90(TBitmap32& Image);
void Turn180(TBitmap32& Image);
void TurnCounterClockwise90(TBitmap32& Image);

/// One of the turns above, or none.
enum class TTurn { None, Clockwise90, Half, CounterClockwise90 };
void ApplyTurn(TBitmap32& Image, TTurn turn);

}  // namespace quillfen
