// Where the main window goes at start: the stored place, kept on a screen that exists now.
// A place saved on a larger or scaled-down desktop, or on a monitor since removed, would
// otherwise leave the window partly or wholly out of reach.
#pragma once

#include <QRect>

class QWidget;

namespace quillfen::ui {

/// `wanted` shrunk to fit `available` and then moved the least distance that puts it
/// wholly inside. An invalid `available` leaves `wanted` as it is.
QRect FitIntoScreen(const QRect& wanted, const QRect& available);

/// Sizes and places `window` at `wanted` (its outer size and top-left), fitted into the
/// available area of the screen that holds most of it, or the primary screen.
void PlaceWindow(QWidget& window, const QRect& wanted);

}  // namespace quillfen::ui
