/*
 * Lets the user draw one line with the left button and passes its ends to TCropController on
 * release. A press sets the start and drops the old end, and moves set the new end; painting needs
 * an end. The line stays visible after the release until Clear or the next press.
 */
#include "editor/crop/straighten_overlay_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "editor/crop/crop_controller.h"

namespace quintaro {

namespace {

TViewPoint At(const QMouseEvent* event) { return {event->position().toPoint().x(), event->position().toPoint().y()}; }

}  // namespace

TStraightenOverlayWidget::TStraightenOverlayWidget(TCropController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("imgStraigten"));
  setCursor(Qt::CrossCursor);
}

void TStraightenOverlayWidget::Clear() {
  // Also ends a drag in progress, so its release no longer reports a line.
  down_ = false;
  end_.reset();
  update();
}

void TStraightenOverlayWidget::paintEvent(QPaintEvent*) {
  if (!end_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPoint a(start_.X, start_.Y), b(end_->X, end_->Y);
  painter.setPen(QPen(QColor(192, 192, 192), 3));
  painter.drawLine(a, b);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawLine(a, b);
}

void TStraightenOverlayWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  down_ = true;
  start_ = At(event);
  // A release without a move gives no line, not the previous one.
  end_.reset();
  update();
}

void TStraightenOverlayWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!down_) return;
  end_ = At(event);
  // Paints at once instead of waiting for the event loop, so the line keeps up with the mouse.
  repaint();
}

void TStraightenOverlayWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !down_) return;
  down_ = false;
  // end_ may be empty here, after a click without a move; it is passed on as it is.
  controller_.LineDrawn(start_, end_);
}

}  // namespace quintaro
