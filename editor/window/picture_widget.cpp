#include "editor/window/picture_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <utility>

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

QImage TPictureWidget::SwapPicture(QImage picture) {
  std::swap(picture_, picture);
  update();
  return picture;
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
  const QPoint shift = offset - enlarged_offset_;
  const bool moveOnly = size == enlarged_size_;
  enlarged_size_ = size;
  enlarged_offset_ = offset;
  if (placement_ != TPlacement::Enlarged) return;
  // A pan moves what is on screen already and paints only the strips it uncovers.
  if (moveOnly && isVisible())
    scroll(shift.x(), shift.y());
  else
    update();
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
  const QRect picture = picture_.isNull() ? QRect() : PictureRect();
  // The background only around the picture: a widget-sized fill would cost as much as the picture.
  for (const QRect& band : event->region().subtracted(QRegion(picture))) painter.fillRect(band, background_);
  if (picture.isEmpty()) return;
  if (placement_ == TPlacement::Enlarged) {
    // Each uncovered part on its own, enlarged without smoothing: the picture's mapping
    // depends only on its rectangle, so the parts meet what a pan moved exactly.
    for (const QRect& part : event->region().intersected(QRegion(picture))) {
      painter.setClipRect(part);
      painter.drawImage(picture, picture_);
    }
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
