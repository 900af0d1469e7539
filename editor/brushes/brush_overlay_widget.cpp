/*
 * Draws the brush outline and turns Qt mouse events into TBrushMouse values for the owner's
 * callbacks. ShowOutline stores the shape and schedules a repaint, and paintEvent draws from the
 * stored fields. A press or a leave hides the outline, and nothing here brings it back until the
 * owner calls ShowOutline again. An unset callback is skipped.
 */
#include "editor/brushes/brush_overlay_widget.h"

#include <QInputDevice>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QWheelEvent>

namespace quintaro {

TBrushOverlayWidget::TBrushOverlayWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("imgBrush"));
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  // Without tracking, Qt sends moves only while a button is down, and the outline could not follow
  // a hovering mouse.
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  hide();
}

void TBrushOverlayWidget::ShowOutline(QPoint centre, int radius, bool filled, int strength) {
  // Taken before the fields change, so the old circle is erased as well as the new one drawn.
  // QSize() is -1 by -1, so centre 50 and radius 10 give 38 to 60.
  const QRect old = QRect(centre_, QSize()).adjusted(-radius_ - 2, -radius_ - 2, radius_ + 2, radius_ + 2);
  outline_ = true;
  centre_ = centre;
  radius_ = radius;
  filled_ = filled;
  strength_ = strength;
  update(old);
  update(QRect(centre_, QSize()).adjusted(-radius_ - 2, -radius_ - 2, radius_ + 2, radius_ + 2));
}

void TBrushOverlayWidget::HideOutline() {
  if (!outline_) return;
  outline_ = false;
  update();
}

TBrushMouse TBrushOverlayWidget::MouseOf(const QMouseEvent* event) {
  TBrushMouse mouse;
  const QPoint p = event->position().toPoint();
  mouse.Point = {p.x(), p.y()};
  mouse.Ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  mouse.Alt = event->modifiers().testFlag(Qt::AltModifier);
  const QPointingDevice* device = event->pointingDevice();
  mouse.FromPen = device && device->type() == QInputDevice::DeviceType::Stylus;
  return mouse;
}

void TBrushOverlayWidget::paintEvent(QPaintEvent*) {
  if (!outline_) return;
  QPainter painter(this);
  QPen pen(Qt::white);
  pen.setStyle(Qt::DotLine);
  painter.setPen(pen);
  if (filled_)
    painter.setBrush(QColor(strength_, strength_, strength_));
  else
    painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre_, radius_, radius_);
}

void TBrushOverlayWidget::mousePressEvent(QMouseEvent* event) {
  const TBrushButton button = event->button() == Qt::RightButton ? TBrushButton::Right : TBrushButton::Left;
  // The line above turns any other button into Left, so this test must come before the callback.
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  HideOutline();
  if (OnMouseDown) OnMouseDown(button, MouseOf(event));
}

void TBrushOverlayWidget::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(MouseOf(event));
}

void TBrushOverlayWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  if (OnMouseUp) OnMouseUp();
}

void TBrushOverlayWidget::leaveEvent(QEvent*) {
  HideOutline();
  if (OnMouseLeave) OnMouseLeave();
}

void TBrushOverlayWidget::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  // The size of the turn is dropped: a delta of 240 is still one step of +1.
  if (OnWheel) OnWheel(delta > 0 ? 1 : -1, event->modifiers().testFlag(Qt::ControlModifier));
  event->accept();
}

}  // namespace quintaro
