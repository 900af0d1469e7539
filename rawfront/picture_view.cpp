/*
 * Shows the picture on a canvas inside a scroll area, either centred in the view or unscaled with
 * scroll bars. SetPicture tags the image with the screen's pixel ratio, so drawing and layout
 * count in points, while FitHeight answers in screen pixels. When fitted, the scroll area sizes
 * the canvas; otherwise the canvas is resized here after each new picture or change of mode.
 */
#include "rawfront/picture_view.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace quintaro {

class TPictureView::Canvas : public QWidget {
 public:
  explicit Canvas(TPictureView* view) : QWidget(view), view_(view) {}
  QImage picture;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(40, 40, 40));
    if (picture.isNull()) return;
    if (!view_->FitToWindow()) {
      painter.drawImage(QPointF(0, 0), picture);
      return;
    }
    // Fitted and centred; the picture is the window's height already, so only a picture
    // wider than the view is scaled.
    const QSizeF natural = picture.deviceIndependentSize();
    // A 1200 by 800 picture in a 900 by 800 view shrinks to 900 by 600, drawn from y = 100. In a
    // 1500 by 1000 view it would grow, so its natural size is used instead, drawn from (150, 100).
    QSizeF shown = natural.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    if (shown.width() > natural.width()) shown = natural;
    const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
  }

 private:
  TPictureView* view_;
};

TPictureView::TPictureView(QWidget* parent)
    : QScrollArea(parent), canvas_(new Canvas(this)), status_(new QLabel(this)) {
  setFrameShape(QFrame::NoFrame);
  // Over the picture, not in the layout: showing it never changes the picture's size.
  status_->setStyleSheet(QStringLiteral("QLabel { background: rgba(0, 0, 0, 170); color: white; padding: 6px 12px; }"));
  status_->setAttribute(Qt::WA_TransparentForMouseEvents);
  status_->hide();
  setAlignment(Qt::AlignCenter);
  setStyleSheet(QStringLiteral("QScrollArea { background: rgb(40, 40, 40); }"));
  setWidget(canvas_);
  SetFitToWindow(true);
}

void TPictureView::SetPicture(const Bitmap& picture) {
  canvas_->picture = ToQImage(picture);
  // One picture pixel per screen pixel, also on screens with more pixels than points.
  canvas_->picture.setDevicePixelRatio(devicePixelRatioF());
  if (!fit_) canvas_->resize(canvas_->picture.deviceIndependentSize().toSize());
  canvas_->update();
}

const QImage& TPictureView::Picture() const { return canvas_->picture; }

void TPictureView::SetFitToWindow(bool fit) {
  fit_ = fit;
  setWidgetResizable(fit);
  setHorizontalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  if (!fit) canvas_->resize(canvas_->picture.deviceIndependentSize().toSize());
  canvas_->update();
}

void TPictureView::SetStatus(const QString& text) {
  status_->setText(text);
  status_->setVisible(!text.isEmpty());
  // Placed after the text is set, because the label's size follows from it.
  PlaceStatus();
}

QString TPictureView::Status() const { return status_->text(); }

void TPictureView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  PlaceStatus();
}

void TPictureView::PlaceStatus() {
  status_->adjustSize();
  const QRect area = viewport()->geometry();
  // QRect::bottom() is the last row inside, hence the 1: a view 600 high from 0 has bottom 599,
  // and a label 30 high goes to 570.
  status_->move(area.left(), area.bottom() + 1 - status_->height());
  status_->raise();
}

int TPictureView::FitHeight() const {
  // A view 600 points high at a ratio of 1.5 gives 900. The lower bound keeps a collapsed view
  // from asking for height 0.
  return std::max(1, static_cast<int>(std::lround(viewport()->height() * devicePixelRatioF())));
}

}  // namespace quintaro
