/*
 * Turns mouse positions into an integer value and the value back into a thumb position. Press,
 * move and release go through MoveTo, which asks slider_geometry.h for the value under the mouse
 * and hands it to SetValue to be clamped, stored and announced. Painting works the thumb out from
 * value_ each time, so no pixel position has to be kept in step. A press sets tracking_ and
 * grab_offset_, and the moves that follow depend on both.
 */
#include "editor/controls/skin_slider_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "editor/controls/slider_geometry.h"

namespace quintaro {

namespace {
constexpr int kRulerEnd = 4;  // pixels at each end of the ruler that are not stretched
constexpr int kDefaultThumbWidth = 11;
constexpr int kDefaultHeight = 17;
}  // namespace

TSkinSlider::TSkinSlider(QWidget* parent) : QWidget(parent) {
  // Keys belong to the main window's adjust modes, not to a focused slider.
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(false);
}

void TSkinSlider::SetValue(int value) {
  value = std::clamp(value, min_, max_);
  // An unchanged value ends here, so a slot of Changed that sets the same value back does not
  // start a loop.
  if (value == value_) return;
  value_ = value;
  update();
  emit Changed(value_);
}

void TSkinSlider::SetRange(int minValue, int maxValue) {
  min_ = minValue;
  max_ = std::max(minValue, maxValue);
  // The new limits are stored before Changed fires, so a slot already reads the new range. A value
  // of 80 with SetRange(0, 50) becomes 50.
  const int clamped = std::clamp(value_, min_, max_);
  update();
  if (clamped != value_) {
    value_ = clamped;
    emit Changed(value_);
  }
}

void TSkinSlider::SetRuler(const QPixmap& ruler) {
  ruler_ = ruler;
  updateGeometry();
  update();
}

void TSkinSlider::SetThumb(const QPixmap& thumb) {
  thumb_ = thumb;
  updateGeometry();
  update();
}

int TSkinSlider::ThumbWidth() const { return thumb_.isNull() ? kDefaultThumbWidth : thumb_.width(); }

QRect TSkinSlider::ThumbRect() const {
  const int w = ThumbWidth();
  const int h = thumb_.isNull() ? height() : thumb_.height();
  return QRect(ThumbLeft(value_, min_, max_, width(), w), (height() - h) / 2, w, h);
}

QSize TSkinSlider::sizeHint() const {
  const int h = std::max({kDefaultHeight, ruler_.height(), thumb_.height()});
  return QSize(ruler_.isNull() ? 160 : ruler_.width(), h);
}

void TSkinSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!ruler_.isNull()) {
    const int rh = ruler_.height(), rw = ruler_.width(), top = (height() - rh) / 2;
    // Half the ruler's width caps the ends, so the two never overlap: a ruler 6 wide gives ends of
    // 3 and a middle stretched from one pixel.
    const int end = std::min(kRulerEnd, rw / 2);
    painter.drawPixmap(QRect(0, top, end, rh), ruler_, QRect(0, 0, end, rh));
    painter.drawPixmap(QRect(end, top, std::max(0, width() - 2 * end), rh), ruler_,
                       QRect(end, 0, std::max(1, rw - 2 * end), rh));
    painter.drawPixmap(QRect(width() - end, top, end, rh), ruler_, QRect(rw - end, 0, end, rh));
  }
  const QRect thumb = ThumbRect();
  if (thumb_.isNull()) {
    painter.fillRect(thumb, QColor(160, 160, 160));
  } else {
    painter.drawPixmap(thumb.topLeft(), thumb_);
  }
}

// ValueAtPosition expects the thumb's centre, so the grab offset comes off first. With width 111,
// thumb 11 and range 0..100, x = 45 gives a left edge of 40 and the value 40.
void TSkinSlider::MoveTo(int x) { SetValue(ValueAtPosition(x - grab_offset_, min_, max_, width(), ThumbWidth())); }

void TSkinSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const int x = static_cast<int>(event->position().x());
  const QRect thumb = ThumbRect();
  // Held by the thumb: it keeps its place under the mouse; elsewhere it jumps there.
  grab_offset_ = x >= thumb.left() && x <= thumb.right() ? x - thumb.center().x() : 0;
  tracking_ = true;
  emit TrackingStarted();
  MoveTo(x);
}

void TSkinSlider::mouseMoveEvent(QMouseEvent* event) {
  if (tracking_) MoveTo(static_cast<int>(event->position().x()));
}

void TSkinSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // The last move is made while tracking_ is still true, so its Changed counts as part of the drag
  // and comes before TrackingStopped.
  MoveTo(static_cast<int>(event->position().x()));
  tracking_ = false;
  emit TrackingStopped();
}

void TSkinSlider::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  // The second press of the pair does not track: its release must not move the thumb back.
  tracking_ = false;
  emit DoubleClicked();
}

}  // namespace quintaro
