/*
 * Paints the program's icon with QPainter onto a transparent image. DrawAppIcon scales a 128-unit
 * design space to the requested pixel size. It then draws the rounded gradient tile, a tilted
 * photo card with sky, sun and hills, and a quill, in that order so each layer covers the one
 * before. Each helper brackets its transforms with save and restore so the next starts from the
 * scaled base. AppIcon gathers several fixed sizes into one QIcon.
 */
#include "ui/app/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillfen::ui {
namespace {

void DrawTile(QPainter& p) {
  QLinearGradient sky(0, 0, 0, 128);
  sky.setColorAt(0, QColor(0x2f, 0x6f, 0xb5));
  sky.setColorAt(1, QColor(0x1b, 0x3f, 0x73));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(QRectF(6, 6, 116, 116), 22, 22);
}

void DrawPhoto(QPainter& p) {
  // Save and restore keep this translate and rotate from reaching DrawQuill.
  p.save();
  p.translate(58, 64);
  p.rotate(-8);
  p.setBrush(QColor(0xfb, 0xfb, 0xf7));
  p.setPen(QPen(QColor(0, 0, 0, 60), 1.5));
  p.drawRoundedRect(QRectF(-40, -32, 80, 66), 4, 4);
  // This is the picture area, inset 7 units inside the 80 by 66 card.
  const QRectF picture(-33, -25, 66, 44);
  QLinearGradient air(picture.topLeft(), picture.bottomLeft());
  air.setColorAt(0, QColor(0x9b, 0xd3, 0xf5));
  air.setColorAt(1, QColor(0xe9, 0xf6, 0xfd));
  p.setPen(Qt::NoPen);
  p.setBrush(air);
  p.drawRect(picture);
  p.setBrush(QColor(0xf6, 0xc3, 0x3b));
  p.drawEllipse(QPointF(16, -13), 6, 6);
  QPainterPath hills;
  hills.moveTo(-33, 19);
  hills.lineTo(-14, -6);
  hills.lineTo(-2, 8);
  hills.lineTo(10, -2);
  hills.lineTo(33, 19);
  hills.closeSubpath();
  p.setBrush(QColor(0x3d, 0x8b, 0x5a));
  p.drawPath(hills);
  p.restore();
}

void DrawQuill(QPainter& p) {
  p.save();
  p.translate(98, 28);
  p.rotate(40);
  QPainterPath vane;
  vane.moveTo(0, -6);
  vane.cubicTo(16, 10, 14, 52, 2, 84);
  vane.cubicTo(-10, 56, -14, 14, 0, -6);
  QLinearGradient white(-12, 0, 14, 0);
  white.setColorAt(0, QColor(0xff, 0xff, 0xff));
  white.setColorAt(1, QColor(0xd9, 0xe2, 0xec));
  p.setBrush(white);
  p.setPen(QPen(QColor(0x1b, 0x3f, 0x73, 160), 1.2));
  p.drawPath(vane);
  p.setPen(QPen(QColor(0x6b, 0x7d, 0x92), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(0, 0), QPointF(2, 96));
  p.setPen(QPen(QColor(0x6b, 0x7d, 0x92, 140), 1.0));
  // The barbs run from y 14 up to 68 in steps of 9, which gives seven pairs, one on each side of
  // the shaft.
  for (int y = 14; y < 74; y += 9) {
    p.drawLine(QPointF(0.5, y), QPointF(9, y - 7));
    p.drawLine(QPointF(0.5, y + 4), QPointF(-8, y - 3));
  }
  p.restore();
}

}  // namespace

QImage DrawAppIcon(int size) {
  // The image is filled transparent so the corners outside the tile's 22-unit rounding stay
  // see-through.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The 128-unit design maps onto size pixels. A size of 128 gives factor 1 and a size of 16 gives
  // 0.125.
  p.scale(size / 128.0, size / 128.0);
  DrawTile(p);
  DrawPhoto(p);
  DrawQuill(p);
  return image;
}

QIcon AppIcon() {
  // Each size is drawn natively rather than scaled down from one large image.
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(QPixmap::fromImage(DrawAppIcon(size)));
  return icon;
}

}  // namespace quillfen::ui
