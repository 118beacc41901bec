/*
 * Copies an engine bitmap into a new QImage of the same size, one scan line at a time.
 */
#include "ui/preview/qt_image.h"

#include <cstring>

namespace quillfen::ui {

QImage ToQImage(const TBitmap32& bitmap) {
  if (bitmap.Empty()) return {};
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
  // A failed allocation also gives a null image.
  if (image.isNull()) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.Width()) * sizeof(TColor32);
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(image.scanLine(y), bitmap.ScanLine(y), rowBytes);
  return image;
}

}  // namespace quillfen::ui
