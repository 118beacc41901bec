// The behaviour shared by the hidden edit boxes over a label (sharpen, quality): Enter is
// consumed and hides the box, and leaving the box, by Enter or by focus, reports it once.
#pragma once

#include <QAbstractSpinBox>
#include <QObject>

namespace quillfen::ui {

class PopupEdit : public QObject {
  Q_OBJECT
 public:
  /// Watches `box` (not owned; the box is the parent).
  explicit PopupEdit(QAbstractSpinBox* box);

  /// Places the box at `topLeft` (in its parent), shows it and gives it the focus.
  void Open(const QPoint& topLeft);

 signals:
  /// The box was left (Enter or focus elsewhere) while shown; its text has been read.
  void Left();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAbstractSpinBox* FBox;
  bool FOpen = false;  // shown by Open and not yet hidden
};

}  // namespace quillfen::ui
