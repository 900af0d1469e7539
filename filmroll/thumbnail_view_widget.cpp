/*
 * Paints the slots around the model's scroll position and turns mouse input into model calls. A
 * press is only remembered, moves decide whether it has become a drag, and the release applies the
 * click or region. The model and the thumbnails are held by reference, so both must outlive the
 * view.
 */
#include "filmroll/thumbnail_view_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

#include "services/film_roll/film_roll_model.h"

namespace quintaro {

namespace {

// A press that moves further than this is a dragged region, not a click.
constexpr int kDragDistance = 4;
const QColor kEmptySlot(0x20, 0x20, 0x20);

}  // namespace

TThumbnailView::TThumbnailView(TFilmRollModel& model, const std::vector<QPixmap>& thumbnails, QWidget* parent)
    : QWidget(parent), model_(model), thumbnails_(thumbnails) {
  setObjectName(QStringLiteral("imgThumbnails"));
  setFocusPolicy(Qt::ClickFocus);
  // Qt no longer clears the background, so paintEvent must cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Adds the scroll position to x and divides by the step: at position 100, x = 60 gives 160 / 154,
// slot 1. A negative x, from a drag past the left edge, counts as 0.
std::optional<int> TThumbnailView::SlotAt(int x) const {
  const long long along = static_cast<long long>(model_.Position()) + std::max(0, x);
  const long long slot = along / kThumbnailStep;
  if (slot >= model_.Count()) return std::nullopt;
  return static_cast<int>(slot);
}

void TThumbnailView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  const auto [first, last] = model_.VisibleRange();
  if (first < 0) return;
  for (int i = first; i <= last && i < model_.Count(); ++i) {
    // The box of the thumbnail inside its 154-pixel step, 4 pixels below the top.
    const int left = i * kThumbnailStep - model_.Position() + kThumbnailBorder / 2;
    const QRect box(left, kThumbnailBorder, kThumbnailSize, kThumbnailSize);
    // A slot whose thumbnail is absent or still null gets the grey box.
    const QPixmap* picture =
        static_cast<std::size_t>(i) < thumbnails_.size() && !thumbnails_[static_cast<std::size_t>(i)].isNull()
            ? &thumbnails_[static_cast<std::size_t>(i)]
            : nullptr;
    if (picture) {
      const QSize size = picture->size();
      painter.drawPixmap(box.left() + (kThumbnailSize - size.width()) / 2,
                         box.top() + (kThumbnailSize - size.height()) / 2, *picture);
    } else {
      painter.fillRect(box, kEmptySlot);
    }
    if (model_.Selected(i)) {
      painter.setPen(QPen(Qt::white, 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box.adjusted(-1, -1, 1, 1));
    }
  }
  if (dragging_ && press_) {
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(*press_, drag_end_).normalized());
  }
}

void TThumbnailView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  press_ = event->position().toPoint();
  drag_end_ = *press_;
  dragging_ = false;
}

void TThumbnailView::mouseMoveEvent(QMouseEvent* event) {
  if (!press_) return;
  drag_end_ = event->position().toPoint();
  // Once set, the flag stays until release, so a drag that returns to its start is still a region.
  if (std::abs(drag_end_.x() - press_->x()) > kDragDistance || std::abs(drag_end_.y() - press_->y()) > kDragDistance)
    dragging_ = true;
  if (dragging_) update();
}

void TThumbnailView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !press_) return;
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  const int x = event->position().toPoint().x();
  if (dragging_) {
    const int from = std::min(press_->x(), x), to = std::max(press_->x(), x);
    const std::optional<int> first = SlotAt(from);
    // A drag ending beyond the last picture selects up to the last one; one lying wholly beyond it
    // selects nothing. Only x counts, not the height of the frame.
    if (first) model_.SelectRegion(*first, SlotAt(to).value_or(model_.Count() - 1), ctrl);
  } else if (const std::optional<int> slot = SlotAt(x)) {
    model_.Click(*slot, ctrl);
  }
  press_.reset();
  dragging_ = false;
  update();
  if (OnGesture) OnGesture();
}

void TThumbnailView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A sideways scroll has no vertical delta and moves nothing. Otherwise 120 units make a notch:
  // -240 gives 2, and 30 from a fine-grained wheel still gives -1.
  if (delta == 0) return;
  // Down scrolls on to the right, one thumbnail per notch (at least one).
  model_.Wheel(delta < 0 ? std::max(1, -delta / 120) : -std::max(1, delta / 120));
  update();
  if (OnGesture) OnGesture();
  event->accept();
}

}  // namespace quintaro
