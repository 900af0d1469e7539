#include "editor/window/picture_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

#include "editor/preview/view_geometry.h"
#include "platform/qt/bitmap_qimage.h"

namespace quintaro {

TPictureWidget::TPictureWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TPictureWidget::SetPicture(const Bitmap& picture) {
  ToQImage(picture, picture_);
  update();
}

void TPictureWidget::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  update();
}

void TPictureWidget::ClearPicture() { SetPicture(QImage()); }

void TPictureWidget::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

void TPictureWidget::SetPlacement(TPlacement placement) {
  placement_ = placement;
  update();
}

void TPictureWidget::SetEnlargement(QSize size, QPoint offset) {
  if (size == enlarged_size_ && offset == enlarged_offset_) return;
  enlarged_size_ = size;
  enlarged_offset_ = offset;
  if (placement_ == TPlacement::Enlarged) update();
}

void TPictureWidget::SetBackground(const QColor& colour) {
  background_ = colour;
  update();
}

QRect TPictureWidget::PictureRect() const {
  if (picture_.isNull()) return {};
  switch (placement_) {
    case TPlacement::Fill: return rect();
    case TPlacement::Enlarged: return QRect(enlarged_offset_, enlarged_size_);
    case TPlacement::TopLeft:
    case TPlacement::Fit: break;
  }
  // One picture pixel per screen pixel, also on screens with more pixels than points.
  const double ratio = devicePixelRatioF();
  const int w = static_cast<int>(std::lround(picture_.width() / ratio));
  const int h = static_cast<int>(std::lround(picture_.height() / ratio));
  if (placement_ == TPlacement::TopLeft) return QRect(0, 0, w, h);
  const TViewRect shown = ShownPictureRect(width(), height(), w, h, stretch_);
  return QRect(shown.Left, shown.Top, shown.Width(), shown.Height());
}

void TPictureWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect picture = PictureRect();
  const QRect shown = picture.intersected(event->rect());
  // The background only around the picture: a widget-sized fill would cost as much as the picture.
  for (const QRect& band : QRegion(event->rect()).subtracted(QRegion(shown))) painter.fillRect(band, background_);
  if (picture_.isNull() || shown.isEmpty()) return;
  if (placement_ == TPlacement::Enlarged) {
    // Only the source pixels under the shown part, enlarged without smoothing.
    const double sx = static_cast<double>(picture_.width()) / picture.width();
    const double sy = static_cast<double>(picture_.height()) / picture.height();
    const QRectF source((shown.left() - picture.left()) * sx, (shown.top() - picture.top()) * sy, shown.width() * sx,
                        shown.height() * sy);
    painter.drawImage(QRectF(shown), picture_, source);
    return;
  }
  if (placement_ == TPlacement::Fit) painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(picture, picture_);
}

void TPictureWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) left_pressed_ = true;
  if (OnMouseDown) OnMouseDown(event);
}

void TPictureWidget::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}

void TPictureWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = event->button() == Qt::LeftButton && left_pressed_ && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) left_pressed_ = false;
  if (OnMouseUp) OnMouseUp(event);
  if (click && OnClick) OnClick(event);
}

void TPictureWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (OnEnter) OnEnter();
}

void TPictureWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (OnLeave) OnLeave();
}

}  // namespace quintaro
