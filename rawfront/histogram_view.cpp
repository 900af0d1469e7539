/*
 * Draws the level counts of a picture as overlapping curves. SetPicture counts once and asks for a
 * repaint; paintEvent needs only the stored counts, not the bitmap. All four curves share the one
 * divisor from Scale, so their heights can be compared.
 */
#include "rawfront/histogram_view.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quintaro {

namespace {

// The tallest count left of the two ends: clipped black or white would flatten the rest.
double Scale(const Histogram& counts) {
  // Starts at 1 so that a picture of pure black and white does not lead to a division by zero.
  std::uint32_t tallest = 1;
  for (const auto* channel : {&counts.red, &counts.green, &counts.blue, &counts.gray})
    for (int level = 1; level < 255; ++level) tallest = std::max(tallest, (*channel)[level]);
  return tallest;
}

// In an area 255 wide and 100 high with `tallest` 400, a count of 100 at level 51 lies 51 from the
// left and 25 above the bottom.
QPainterPath Outline(const std::array<std::uint32_t, 256>& channel, double tallest, QRectF area) {
  QPainterPath path(area.bottomLeft());
  for (int level = 0; level < 256; ++level) {
    const double x = area.left() + area.width() * level / 255.0;
    // Levels 0 and 255 are left out of `tallest` and may exceed it; the cap stops them at the top
    // edge.
    const double share = std::min(1.0, channel[level] / tallest);
    path.lineTo(x, area.bottom() - share * area.height());
  }
  path.lineTo(area.bottomRight());
  path.closeSubpath();
  return path;
}

}  // namespace

THistogramView::THistogramView(QWidget* parent) : QWidget(parent) { setMinimumHeight(100); }

void THistogramView::SetPicture(const Bitmap& picture) {
  empty_ = picture.Empty();
  counts_ = empty_ ? Histogram{} : ComputeHistogram(picture);
  update();
}

void THistogramView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(24, 24, 24));
  if (empty_) return;
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect()).adjusted(2, 4, -2, -2);
  const double tallest = Scale(counts_);
  // Additive colours: where all three overlap the area turns white.
  painter.setCompositionMode(QPainter::CompositionMode_Plus);
  painter.setPen(Qt::NoPen);
  // Added to the background's 24, red alone shows as (194, 24, 24) and all three channels as (194,
  // 194, 194).
  painter.setBrush(QColor(170, 0, 0));
  painter.drawPath(Outline(counts_.red, tallest, area));
  painter.setBrush(QColor(0, 170, 0));
  painter.drawPath(Outline(counts_.green, tallest, area));
  painter.setBrush(QColor(0, 0, 170));
  painter.drawPath(Outline(counts_.blue, tallest, area));
  // Back to normal painting, or the grey line would be added to the fills beneath it.
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setPen(QPen(QColor(220, 220, 220), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(Outline(counts_.gray, tallest, area));
}

}  // namespace quintaro
