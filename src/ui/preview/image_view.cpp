/*
 * Holds one picture and draws it in a scroll area at FScale. FScale counts device pixels, so
 * LogicalScale divides it by the device pixel ratio. Scroll ranges come from the scaled size;
 * Origin centres the picture while it fits and follows the scroll values otherwise. Below scale 1,
 * paint draws a smoothed copy, and at or above it draws sharp pixel squares. Copies of large
 * pictures are smoothed on a one-thread pool and handed back through a queued call, and
 * FImageSerial, bumped by SetImage, tells a cached or arriving copy whether it belongs to the
 * current picture.
 */
#include "ui/preview/image_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace quillfen::ui {

ImageView::ImageView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("imgv1"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  // A single thread, together with FSmoothing, lets at most one smoothing job run at a time.
  FPool.setMaxThreadCount(1);
}

ImageView::~ImageView() {
  // Jobs not yet started are dropped, and a running job is waited for before the members it reads
  // are destroyed.
  FPool.clear();
  FPool.waitForDone();
}

void ImageView::SetImage(QImage image) {
  FImage = std::move(image);
  // A job started for the previous picture carries the old serial, so its copy fails the cache
  // check in Reduced.
  ++FImageSerial;
  FReduced = QImage();
  FReducedScale = 0;
  UpdateScrollBars();
  viewport()->update();
}

void ImageView::SetScale(double scale) {
  scale = std::clamp(scale, 0.01, 100.0);
  if (scale == FScale) return;
  // Keep the picture point in the middle of the view where it is.
  const QPoint centre = viewport()->rect().center();
  // Example with a device pixel ratio of 1: centre (200,150), origin (-100,-50) and scale 2 give
  // the picture point (150,100); at scale 4 it lands at (600,400), so the scroll values become 400
  // and 250.
  const QPointF picturePoint = QPointF(centre - Origin()) / LogicalScale();
  FScale = scale;
  UpdateScrollBars();
  const QPointF moved = picturePoint * LogicalScale();
  horizontalScrollBar()->setValue(static_cast<int>(moved.x()) - centre.x());
  verticalScrollBar()->setValue(static_cast<int>(moved.y()) - centre.y());
  viewport()->update();
}

double ImageView::LogicalScale() const { return FScale / devicePixelRatioF(); }

QSize ImageView::ScaledSize() const {
  const double scale = LogicalScale();
  return QSize(static_cast<int>(std::lround(FImage.width() * scale)),
               static_cast<int>(std::lround(FImage.height() * scale)));
}

QPoint ImageView::Origin() const {
  const QSize size = ScaledSize();
  const QSize view = viewport()->size();
  // A picture that fits is centred by half the spare space; a larger one is shifted left by the
  // scroll value.
  const int x = size.width() < view.width() ? (view.width() - size.width()) / 2
                                            : -horizontalScrollBar()->value();
  const int y = size.height() < view.height() ? (view.height() - size.height()) / 2
                                              : -verticalScrollBar()->value();
  return {x, y};
}

void ImageView::UpdateScrollBars() {
  const QSize size = ScaledSize();
  const QSize view = viewport()->size();
  // The range is the overflow, which is 0 when the picture fits, and that hides the bar under
  // ScrollBarAsNeeded.
  horizontalScrollBar()->setRange(0, std::max(0, size.width() - view.width()));
  verticalScrollBar()->setRange(0, std::max(0, size.height() - view.height()));
  horizontalScrollBar()->setPageStep(view.width());
  verticalScrollBar()->setPageStep(view.height());
  horizontalScrollBar()->setSingleStep(std::max(1, view.width() / 20));
  verticalScrollBar()->setSingleStep(std::max(1, view.height() / 20));
}

namespace {

// Smoothing a picture of a megapixel or more down takes long enough to be felt; smaller ones are
// smoothed at once while painting.
constexpr qint64 kSmoothInBackgroundAbove = 1'000'000;

}  // namespace

const QImage* ImageView::Reduced() {
  const qreal ratio = devicePixelRatioF();
  // A cached copy is reused only for the same picture, scale and device pixel ratio.
  if (FReducedSerial == FImageSerial && FReducedScale == FScale &&
      FReduced.devicePixelRatio() == ratio && !FReduced.isNull())
    return &FReduced;
  // FScale is used here rather than LogicalScale, because the copy is made in device pixels and
  // tagged with the ratio; its size is at least 1 x 1.
  const QSize device = QSize(static_cast<int>(std::lround(FImage.width() * FScale)),
                             static_cast<int>(std::lround(FImage.height() * FScale)))
                           .expandedTo(QSize(1, 1));
  // A picture of exactly 1000 x 1000 is still smoothed here, on the painting thread.
  if (qint64(FImage.width()) * FImage.height() <= kSmoothInBackgroundAbove) {
    FReduced = FImage.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FReduced.setDevicePixelRatio(ratio);
    FReducedScale = FScale;
    FReducedSerial = FImageSerial;
    return &FReduced;
  }
  if (FSmoothing) return nullptr;  // a job is on its way; it is checked when it comes
  FSmoothing = true;
  // The job captures the picture, serial and scale as they are at this moment, so later changes do
  // not reach it.
  FPool.start([this, image = FImage, device, ratio, serial = FImageSerial, scale = FScale] {
    QImage reduced = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    reduced.setDevicePixelRatio(ratio);
    QMetaObject::invokeMethod(
        this,
        [this, reduced = std::move(reduced), serial, scale]() mutable {
          FSmoothing = false;
          FReduced = std::move(reduced);
          FReducedScale = scale;
          FReducedSerial = serial;
          // If the serial or scale moved on in the meantime, the next paint misses the cache and
          // starts a fresh job.
          viewport()->update();  // a stale copy makes the next paint ask again
        },
        Qt::QueuedConnection);
  });
  return nullptr;
}

void ImageView::paintEvent(QPaintEvent* event) {
  if (FImage.isNull()) return;
  QPainter painter(viewport());
  const QPoint origin = Origin();
  // While Reduced returns null, DrawSharp draws the picture reduced without smoothing.
  if (FScale < 1.0) {
    if (const QImage* reduced = Reduced()) {
      painter.drawImage(origin, *reduced);
      return;
    }
  }
  DrawSharp(painter, event->rect(), origin);
}

void ImageView::DrawSharp(QPainter& painter, const QRect& exposed, const QPoint& origin) {
  // Only the picture pixels under the exposed part are drawn; enlarged, each is a sharp
  // square of scale x scale device pixels.
  const double scale = LogicalScale();
  const QRect target = QRect(origin, ScaledSize()).intersected(exposed);
  if (target.isEmpty()) return;
  // Example at logical scale 4, origin (0,0) and target x from 10 to 29: the columns run from
  // floor(10/4)=2 to ceil(30/4)=8, so picture columns 2 to 7 are drawn at x 8 to 32.
  const int left = std::max(0, static_cast<int>(std::floor((target.left() - origin.x()) / scale)));
  const int top = std::max(0, static_cast<int>(std::floor((target.top() - origin.y()) / scale)));
  const int right = std::min(
      FImage.width(), static_cast<int>(std::ceil((target.right() + 1 - origin.x()) / scale)));
  const int bottom = std::min(
      FImage.height(), static_cast<int>(std::ceil((target.bottom() + 1 - origin.y()) / scale)));
  const QRect source(left, top, right - left, bottom - top);
  const QRectF drawn(origin.x() + left * scale, origin.y() + top * scale, source.width() * scale,
                     source.height() * scale);
  // Without smoothing, each enlarged picture pixel becomes a hard-edged square.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(drawn, FImage, QRectF(source));
}

void ImageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// Origin reads the scroll values at paint time, so a repaint is all that scrolling needs.
void ImageView::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace quillfen::ui
