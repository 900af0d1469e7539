/*
 * Makes translated captions fit by comparing the width their text needs with the width they have.
 * FitCaptions first lets slider captions take width from their sliders, then goes through the
 * panel's labels and check boxes, widening those still too narrow and shrinking the font only for
 * what is left. The widgets must already have their final text and geometry, since both are
 * measured here.
 */
#include "editor/controls/caption_fit_widget.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

#include "editor/controls/skin_check_box_widget.h"

namespace quintaro {

namespace {

constexpr int kGap = 2;             // between a caption and the control to its right
constexpr int kCheckTextGap = 4;    // between a check box's picture and its caption
constexpr int kDefaultCheckSide = 15;

QString CaptionText(const QWidget* caption) {
  if (const auto* label = qobject_cast<const QLabel*>(caption)) return label->text();
  if (const auto* box = qobject_cast<const TSkinCheckBox*>(caption)) return box->text();
  return {};
}

bool IsCaption(const QWidget* widget) {
  return qobject_cast<const QLabel*>(widget) || qobject_cast<const TSkinCheckBox*>(widget);
}

// The left edge of the nearest sibling to the right on the same row, else the panel's edge.
int RightLimit(const QWidget* caption, const QWidget* panel) {
  int limit = panel->width() - kGap;
  const QRect own = caption->geometry();
  for (const QObject* child : panel->children()) {
    const auto* other = qobject_cast<const QWidget*>(child);
    if (!other || other == caption || other->isWindow()) continue;
    const QRect rect = other->geometry();
    // Rows are told by vertical overlap, not equal tops, so a taller control beside a caption
    // still counts; a caption spanning 10..29 ignores a sibling that starts at 29.
    const bool sameRow = rect.top() < own.bottom() && rect.bottom() > own.top();
    if (sameRow && rect.left() > own.left()) limit = std::min(limit, rect.left() - kGap);
  }
  return limit;
}

void Widen(QWidget* caption, int right) {
  // Each pixel of width adds one of room, so the growth is the smaller of the two: need 90, room
  // 70, right edge 99 and limit 110 add 11.
  const int missing = CaptionNeed(caption) - CaptionRoom(caption);
  const int free = right - caption->geometry().right();
  if (missing > 0 && free > 0) caption->resize(caption->width() + std::min(missing, free), caption->height());
}

void ShrinkFont(QWidget* caption) {
  QFont font = caption->font();
  // QFontInfo gives the size in pixels even for a font set in points, where QFont's own pixelSize
  // is -1. The new font is set on each pass because CaptionNeed measures with the widget's font.
  for (int pixels = QFontInfo(font).pixelSize(); CaptionNeed(caption) > CaptionRoom(caption) && pixels > kMinimumCaptionPixels;) {
    font.setPixelSize(--pixels);
    caption->setFont(font);
  }
}

}  // namespace

int CaptionRoom(const QWidget* caption) {
  if (const auto* box = qobject_cast<const TSkinCheckBox*>(caption)) {
    // Only the picture of the current state is measured; a box 120 wide with a 15 pixel picture
    // leaves 120 - 15 - 4 = 101.
    const QPixmap& picture = box->isChecked() ? box->CheckedPicture() : box->UncheckedPicture();
    return box->width() - (picture.isNull() ? kDefaultCheckSide : picture.width()) - kCheckTextGap;
  }
  if (const auto* label = qobject_cast<const QLabel*>(caption))
    return label->contentsRect().width() - 2 * std::max(label->margin(), 0) - std::max(label->indent(), 0);
  return 0;
}

int CaptionNeed(const QWidget* caption) {
  const QString text = CaptionText(caption);
  // Text with line breaks counts as needing nothing, so it is neither widened nor shrunk.
  if (text.isEmpty() || text.contains(QLatin1Char('\n'))) return 0;
  return QFontMetrics(caption->font()).horizontalAdvance(text);
}

void FitCaptions(QWidget* panel, const std::vector<TSliderCaption>& sliderCaptions) {
  for (const TSliderCaption& row : sliderCaptions) {
    if (row.caption->parentWidget() != panel) continue;
    const int missing = CaptionNeed(row.caption) - CaptionRoom(row.caption);
    const int spare = row.slider->width() - kMinimumSliderWidth;
    if (missing <= 0 || spare <= 0) continue;
    // The slider's right edge stays in place: with 30 missing and a slider 90 wide, 18 move over,
    // the slider ends at 72, and the loop below deals with the other 12.
    const int taken = std::min(missing, spare);
    row.caption->resize(row.caption->width() + taken, row.caption->height());
    row.slider->setGeometry(row.slider->x() + taken, row.slider->y(), row.slider->width() - taken, row.slider->height());
  }
  for (QObject* child : panel->children()) {
    auto* caption = qobject_cast<QWidget*>(child);
    if (!caption || !IsCaption(caption) || CaptionNeed(caption) <= CaptionRoom(caption)) continue;
    Widen(caption, RightLimit(caption, panel));
    ShrinkFont(caption);
  }
}

}  // namespace quintaro
