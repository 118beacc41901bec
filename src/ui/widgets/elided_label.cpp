/*
 * Keeps the full text aside and shows a copy shortened in the middle to fit the contents width,
 * shortening it again on every resize. The Ignored horizontal policy and the zero minimum width
 * let layouts squeeze the label to any width.
 */
#include "ui/widgets/elided_label.h"

namespace quillfen::ui {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ElidedLabel::SetFullText(const QString& text) {
  FFull = text;
  setToolTip(text);
  Elide();
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidedLabel::Elide() {
  // contentsRect can be narrower than the margins; max keeps the width passed to elidedText at 0
  // or more.
  setText(fontMetrics().elidedText(FFull, Qt::ElideMiddle, std::max(0, contentsRect().width())));
}

}  // namespace quillfen::ui
