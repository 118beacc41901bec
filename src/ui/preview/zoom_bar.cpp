/*
 * Builds the zoom row: a small and a large magnifier icon on either side of a slider that runs
 * from -100 to 100. Each slider change is turned into a scale by ScaleOf and sent out as
 * ScaleChanged. The widget filters the slider's own events, so a right click is caught before the
 * slider sees it and puts the slider back to 0, which is scale 1.
 */
#include "ui/preview/zoom_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <cmath>

namespace quillfen::ui {
namespace {

/// A magnifying glass of the given size, drawn in the palette's text colour.
QPixmap Magnifier(int size, const QColor& color, qreal ratio) {
  // The pixmap is made in device pixels and then tagged with the ratio, so the icon keeps its
  // logical size and stays sharp on high-density screens.
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Pen width is an eighth of the icon, but at least 1.5: the 10 px icon gets 1.5 and the 18 px
  // icon gets 2.25.
  p.setPen(QPen(color, std::max(1.5, size / 8.0), Qt::SolidLine, Qt::RoundCap));
  const qreal r = size * 0.3;
  const QPointF c(size * 0.42, size * 0.42);
  p.drawEllipse(c, r, r);
  p.drawLine(c + QPointF(r * 0.72, r * 0.72), QPointF(size * 0.92, size * 0.92));
  return pixmap;
}

}  // namespace

ZoomBar::ZoomBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel6"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  const QColor ink = palette().color(QPalette::WindowText);
  const qreal ratio = devicePixelRatioF();
  auto* small = new QLabel(this);
  small->setPixmap(Magnifier(10, ink, ratio));
  auto* large = new QLabel(this);
  large->setPixmap(Magnifier(18, ink, ratio));
  FSlider = new QSlider(Qt::Horizontal, this);
  FSlider->setObjectName(QStringLiteral("GaugeBarZoom"));
  FSlider->setRange(-100, 100);
  FSlider->setValue(0);
  FSlider->setPageStep(10);
  FSlider->setToolTip(tr("Zoom (right click: 100 %)"));
  FSlider->installEventFilter(this);
  layout->addWidget(small);
  layout->addWidget(FSlider, 1);
  layout->addWidget(large);
  connect(FSlider, &QSlider::valueChanged, this,
          [this](int position) { emit ScaleChanged(ScaleOf(position)); });
}

// Exponential, so equal slider steps give equal zoom ratios: 100 gives 10, 50 gives about 3.16, 0
// gives 1 and -100 gives 0.1.
double ZoomBar::ScaleOf(int position) { return std::pow(10.0, position / 100.0); }

double ZoomBar::Scale() const { return ScaleOf(FSlider->value()); }

bool ZoomBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FSlider && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    // Sends ScaleChanged(1) through the valueChanged connection, unless the slider already stood
    // at 0.
    FSlider->setValue(0);
    // Returning true swallows the press, so the slider itself never reacts to the right click.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quillfen::ui
