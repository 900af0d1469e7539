/*
 * Draws a button's mark in code at a fixed size.
 */
#include "editor/publish/publish_buttons_widget.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace quintaro {

QPixmap PublishButtonGlyph(const QString& mark) {
  QPixmap glyph(24, 24);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1.5));
  // The pen is centred on the outline: 1.5 wide at 1.5, it covers 0.75 to 2.25 and stays inside
  // the pixmap.
  p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(15);
  p.setFont(font);
  p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, mark);
  return glyph;
}

}  // namespace quintaro
