// A label that reports a left click (the sharpen value and the quality open their edit boxes).
#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace quillfen::ui {

class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) emit Clicked();
    QLabel::mousePressEvent(event);
  }
};

}  // namespace quillfen::ui
