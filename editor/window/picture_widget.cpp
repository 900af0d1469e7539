#include "editor/window/picture_widget.h"

#include <QPainter>
#include <QRegion>

#include "platform/qt/bitmap_qimage.h"

namespace quintaro {

TPictureWidget::TPictureWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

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

QRect TPictureWidget::PictureRect() const {
  if (picture_.isNull()) return {};
  // One picture pixel per screen pixel, also on screens with more pixels than points.
  const QSizeF natural = QSizeF(picture_.size()) / devicePixelRatioF();
  QSizeF shown = natural;
  if (stretch_ || shown.width() > width() || shown.height() > height())
    shown = natural.scaled(QSizeF(size()), Qt::KeepAspectRatio);
  const QSize whole = shown.toSize();
  return QRect((width() - whole.width()) / 2, (height() - whole.height()) / 2, whole.width(), whole.height());
}

void TPictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect picture = PictureRect();
  // Black only around the picture: a preview-sized fill would cost as much as the picture.
  for (const QRect& band : QRegion(rect()).subtracted(QRegion(picture))) painter.fillRect(band, Qt::black);
  if (picture_.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(picture, picture_);
}

}  // namespace quintaro
