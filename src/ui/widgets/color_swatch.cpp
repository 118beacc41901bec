/*
 * A button that paints its colour's RGB part and ignores alpha. A click, by mouse or keyboard,
 * runs PickColor, which opens Qt's colour dialog. When the user confirms, the opaque choice is
 * stored, repainted and reported through ColorPicked. SetColor on its own only repaints.
 */
#include "ui/widgets/color_swatch.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace quillfen::ui {

ColorSwatch::ColorSwatch(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, &ColorSwatch::PickColor);
}

void ColorSwatch::SetColor(TColor32 color) {
  FColor = color;
  setAccessibleDescription(QColor::fromRgba(color).name());
  update();
}

bool ColorSwatch::PickColor() {
  const QColor initial = QColor::fromRgb(FColor & 0x00FFFFFFu);
  const QColor chosen = QColorDialog::getColor(initial, this);
  if (!chosen.isValid()) return false;
  // Alpha is forced to 0xFF, so every colour picked here is opaque.
  SetColor(0xFF000000u | (chosen.rgb() & 0x00FFFFFFu));
  emit ColorPicked(FColor);
  return true;
}

// With a 15 px font the minimum is 42 x 21, so the hint stays 77 x 21 until the font grows past
// that.
QSize ColorSwatch::sizeHint() const { return QSize(77, 21).expandedTo(minimumSizeHint()); }

QSize ColorSwatch::minimumSizeHint() const {
  const int h = fontMetrics().height() + 6;
  return {2 * h, h};
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Shrinks the frame by one pixel on the right and bottom so the outline and focus rectangle stay
  // inside the widget.
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(rect().adjusted(2, 2, -2, -2), QColor::fromRgb(FColor & 0x00FFFFFFu));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(frame.adjusted(1, 1, -1, -1));
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = frame;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

}  // namespace quillfen::ui
