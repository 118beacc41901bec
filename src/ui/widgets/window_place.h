// A top-level window's stored place (Width, Height, Top, Left as the settings files keep
// them) applied to the window and read back from it.
#pragma once

#include <QWidget>

#include "settings/window_place.h"

namespace quillfen::ui {

/// Sizes the window and moves it to the stored place. A window that was never placed and
/// is asked for the place it already has (the default of a missing key) is left for the
/// window system to place when it is first shown.
inline void ApplyWindowPlace(QWidget* window, const TWindowPlace& place) {
  if (place.Width > 0 && place.Height > 0) window->resize(place.Width, place.Height);
  const QPoint topLeft(place.Left, place.Top);
  if (window->testAttribute(Qt::WA_Moved) || topLeft != window->pos()) window->move(topLeft);
}

/// The window's current size and position, into `place`.
inline void StoreWindowPlace(const QWidget* window, TWindowPlace& place) {
  const QRect normal =
      window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
  place.Width = normal.width();
  place.Height = normal.height();
  place.Top = window->y();
  place.Left = window->x();
}

}  // namespace quillfen::ui
