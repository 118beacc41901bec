// A label for one long line (a path): shows as much as fits, with "..." in the middle, and
// the whole text as its tool tip.
#pragma once

#include <QLabel>

namespace quillfen::ui {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  void SetFullText(const QString& text);
  const QString& FullText() const { return FFull; }

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();
  QString FFull;
};

}  // namespace quillfen::ui
