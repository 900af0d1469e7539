/*
 * Paints a small button straight from a pixmap and leaves the click handling to QAbstractButton.
 * WA_Hover makes Qt repaint when the mouse enters or leaves, which keeps the brightness read from
 * underMouse() current.
 */
#include "editor/controls/skin_reset_button_widget.h"

#include <QPainter>

namespace quintaro {

TSkinResetButton::TSkinResetButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
}

void TSkinResetButton::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  updateGeometry();
  update();
}

// The two extra pixels leave a margin of one round the glyph.
QSize TSkinResetButton::sizeHint() const { return glyph_.isNull() ? QSize(17, 17) : glyph_.size() + QSize(2, 2); }

void TSkinResetButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool lit = underMouse() && isEnabled();
  if (isDown()) painter.fillRect(rect(), QColor(255, 255, 255, 40));
  if (glyph_.isNull()) {
    painter.setPen(lit ? Qt::white : QColor(190, 190, 190));
    painter.drawEllipse(rect().adjusted(3, 3, -4, -4));
    return;
  }
  painter.setOpacity(lit ? 1.0 : 0.8);
  painter.drawPixmap((width() - glyph_.width()) / 2, (height() - glyph_.height()) / 2, glyph_);
}

}  // namespace quintaro
