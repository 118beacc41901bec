// The preview's image view: the rendered picture at a scale, centred while it is smaller
// than the view, with scroll bars when it is larger. Above 100 % every pixel is drawn as a
// sharp square so that sharpening can be judged; below it the picture is smoothed. Scales count
// screen pixels, so 100 % stays one picture pixel per screen pixel on a scaled desktop.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QThreadPool>
#include <cstdint>

namespace quillfen::ui {

class ImageView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit ImageView(QWidget* parent = nullptr);
  ~ImageView() override;

  /// Shows a new picture; the scale stays.
  void SetImage(QImage image);
  const QImage& Image() const { return FImage; }
  /// 1 shows the picture at its own size: one picture pixel on one pixel of the screen,
  /// whatever the desktop's scale factor. Values are kept between 0.01 and 100.
  void SetScale(double scale);
  double Scale() const { return FScale; }
  /// True while the smoothed copy for the current scale is still being made (the view then
  /// shows the picture reduced without smoothing).
  bool Smoothing() const { return FSmoothing; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  /// The scale in the widget's logical pixels (the device pixel ratio taken out).
  double LogicalScale() const;
  QSize ScaledSize() const;
  QPoint Origin() const;
  void UpdateScrollBars();
  /// The smoothed copy for the current scale, or null while it is being made.
  const QImage* Reduced();
  void DrawSharp(QPainter& painter, const QRect& exposed, const QPoint& origin);

  QImage FImage;
  double FScale = 1.0;
  std::uint64_t FImageSerial = 0;  // counts SetImage calls
  QImage FReduced;                 // FImage smoothed down to the scale
  double FReducedScale = 0;
  std::uint64_t FReducedSerial = 0;
  bool FSmoothing = false;
  // Smooths large pictures off the user-interface thread; declared last so that it is
  // destroyed first, waiting for a job in hand before the rest of the view goes.
  QThreadPool FPool;
};

}  // namespace quillfen::ui
