// The zoom slider under the preview between a small and a large magnifier: positions -100 to
// 100 give the scales 10^(position / 100); a right click returns to 1.
#pragma once

#include <QWidget>

class QSlider;

namespace quillfen::ui {

class ZoomBar : public QWidget {
  Q_OBJECT
 public:
  explicit ZoomBar(QWidget* parent = nullptr);
  QSlider* Slider() const { return FSlider; }
  /// 10^(position / 100).
  double Scale() const;
  static double ScaleOf(int position);

 signals:
  void ScaleChanged(double scale);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QSlider* FSlider;
};

}  // namespace quillfen::ui
