/*
 * Draws the host's icons at run time with QPainter onto transparent square pixmaps instead of
 * loading image files. Each function makes a fresh canvas, paints shapes in fixed pixel
 * coordinates, and wraps the result in a QIcon. Calls share no state, so every call paints again
 * from scratch.
 */
#include "host/ui/host_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vorlik::host {

namespace {

// The fill is needed because a new QPixmap's contents are undefined. Transparent corners let the
// round shapes sit on any background.
QPixmap Canvas(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// Round caps and joins keep short strokes, such as the tick and the cross, from ending in square
// corners at these small sizes.
QPen Stroke(const QColor& color, qreal width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

QIcon ResultIcon(bool ok) {
  QPixmap pixmap = Canvas(14);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ok ? QColor(0x2E, 0x9D, 0x47) : QColor(0xD0, 0x33, 0x2B));
  // The circle is inset by half a pixel and is 13 wide on a 14-pixel canvas, so its antialiased
  // edge stays inside the pixmap.
  painter.drawEllipse(QRectF(0.5, 0.5, 13, 13));
  painter.setPen(Stroke(Qt::white, 1.8));
  // Success draws a three-point tick; failure draws two diagonals that cross between 4.5 and 9.5.
  if (ok) {
    painter.drawPolyline(QPolygonF({QPointF(3.5, 7.2), QPointF(6, 9.8), QPointF(10.5, 4.2)}));
  } else {
    painter.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
    painter.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
  }
  return QIcon(pixmap);
}

QIcon DeviceStatusIcon(bool on) {
  QPixmap pixmap = Canvas(16);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = on ? QColor(0x2E, 0x9D, 0x47) : QColor(0x9A, 0x9A, 0x9A);
  // A plug: body and two pins.
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawRoundedRect(QRectF(3, 6, 10, 8), 2, 2);
  painter.drawRect(QRectF(5, 2, 2, 4));
  painter.drawRect(QRectF(9, 2, 2, 4));
  return QIcon(pixmap);
}

QIcon ProgramIcon() {
  QIcon icon;
  // All three sizes go into one icon, so Qt picks the closest size for each place instead of
  // scaling one bitmap.
  for (int size : {16, 32, 48}) {
    QPixmap pixmap = Canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing is laid out on a 32-unit grid. Scaling by size/32 maps it onto each pixmap: 0.5
    // for 16, 1.0 for 32 and 1.5 for 48.
    painter.scale(size / 32.0, size / 32.0);
    // A monitor with a register grid on its screen.
    painter.setPen(Stroke(QColor(0x33, 0x3F, 0x4F), 2));
    painter.setBrush(QColor(0x3B, 0x82, 0xC4));
    painter.drawRoundedRect(QRectF(3, 4, 26, 18), 2, 2);
    painter.setPen(Stroke(QColor(0xE8, 0xF1, 0xFA), 1.2));
    for (qreal x : {10.0, 16.0, 22.0}) painter.drawLine(QPointF(x, 7), QPointF(x, 19));
    painter.drawLine(QPointF(6, 13), QPointF(26, 13));
    painter.setPen(Stroke(QColor(0x33, 0x3F, 0x4F), 2.5));
    painter.drawLine(QPointF(16, 23), QPointF(16, 27));
    painter.drawLine(QPointF(10, 28), QPointF(22, 28));
    // The painter lives until the end of the loop body, so it is ended here, before addPixmap
    // reads the pixmap.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace vorlik::host
