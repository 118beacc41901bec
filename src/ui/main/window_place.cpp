/*
 * Places a window at a stored rectangle, kept inside the available area of the screen under the
 * rectangle's centre. If no screen is there, the primary screen's area is used.
 */
#include "ui/main/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace quillfen::ui {

QRect FitIntoScreen(const QRect& wanted, const QRect& available) {
  if (!available.isValid()) return wanted;
  // The size is cut to the screen's first, so the clamp ranges below cannot invert. A window 900
  // pixels wide at x 1500 on an area 1920 wide moves to x 1020.
  QRect fitted(wanted.topLeft(), wanted.size().boundedTo(available.size()));
  fitted.moveLeft(std::clamp(fitted.left(), available.left(),
                             available.left() + available.width() - fitted.width()));
  fitted.moveTop(std::clamp(fitted.top(), available.top(),
                            available.top() + available.height() - fitted.height()));
  return fitted;
}

void PlaceWindow(QWidget& window, const QRect& wanted) {
  QScreen* screen = QGuiApplication::screenAt(wanted.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect fitted = screen ? FitIntoScreen(wanted, screen->availableGeometry()) : wanted;
  window.resize(fitted.size());
  window.move(fitted.topLeft());
}

}  // namespace quillfen::ui
