// The engine's 32-bit pictures as Qt images, at the boundary between the two.
#pragma once

#include <QImage>

#include "image/bitmap32.h"

namespace quillfen::ui {

/// A deep copy of `bitmap` as a QImage in Format_ARGB32 (the same $AARRGGBB words). Safe on
/// any thread; an empty bitmap gives a null image.
QImage ToQImage(const TBitmap32& bitmap);

}  // namespace quillfen::ui
