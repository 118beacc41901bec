/*
 * Turns a spin box into a hidden pop-up editor. The constructor hides the box and filters its
 * events, and Open shows and focuses it. The filter then emits Left once, on Enter or on losing
 * the focus; FOpen records whether the box still counts as shown.
 */
#include "ui/main/popup_edit.h"

#include <QKeyEvent>

namespace quillfen::ui {

PopupEdit::PopupEdit(QAbstractSpinBox* box) : QObject(box), FBox(box) {
  FBox->hide();
  FBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
  FBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FBox->installEventFilter(this);
}

void PopupEdit::Open(const QPoint& topLeft) {
  FOpen = true;
  FBox->move(topLeft);
  FBox->raise();
  FBox->show();
  FBox->setFocus(Qt::MouseFocusReason);
  FBox->selectAll();
}

bool PopupEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FBox) return QObject::eventFilter(watched, event);
  // Any hide ends the open state, including the one after Enter, so a focus-out that follows the
  // hide emits nothing.
  if (event->type() == QEvent::Hide) FOpen = false;
  if (event->type() == QEvent::KeyPress && FOpen) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FBox->interpretText();
      FOpen = false;
      emit Left();
      FBox->hide();  // the box was left: its later focus-out reports nothing
      return true;
    }
  }
  if (event->type() == QEvent::FocusOut && FOpen && FBox->isVisible()) {
    FBox->interpretText();
    emit Left();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quillfen::ui
