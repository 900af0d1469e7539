/*
 * Draws a check box from two pictures, one for each state, with the caption to the right, and
 * falls back to a plain drawn square when the state's picture is null. The toggling itself comes
 * from QAbstractButton; sizeHint and paintEvent both pick the picture by isChecked and use the
 * same gap, so the two must change together.
 */
#include "editor/controls/skin_check_box_widget.h"

#include <QPainter>

#include <algorithm>

namespace quintaro {

namespace {
constexpr int kGap = 4;  // between the picture and the caption
constexpr int kDefaultSide = 15;
}  // namespace

TSkinCheckBox::TSkinCheckBox(QWidget* parent) : QAbstractButton(parent) {
  // Without this a QAbstractButton does not toggle on a click, and isChecked would stay false.
  setCheckable(true);
  // Neither a click nor Tab moves the keyboard focus here.
  setFocusPolicy(Qt::NoFocus);
}

TSkinCheckBox::TSkinCheckBox(const QString& caption, QWidget* parent) : TSkinCheckBox(parent) { setText(caption); }

void TSkinCheckBox::SetPictures(const QPixmap& checked, const QPixmap& unchecked) {
  checked_ = checked;
  unchecked_ = unchecked;
  // The size hint depends on the pictures, so the layout has to ask for it again.
  updateGeometry();
  update();
}

QSize TSkinCheckBox::sizeHint() const {
  const QPixmap& picture = isChecked() ? checked_ : unchecked_;
  const QSize side = picture.isNull() ? QSize(kDefaultSide, kDefaultSide) : picture.size();
  const QFontMetrics metrics(font());
  const int textWidth = text().isEmpty() ? 0 : kGap + metrics.horizontalAdvance(text());
  return QSize(side.width() + textWidth, std::max(side.height(), metrics.height()));
}

// The whole widget reacts to the mouse, caption included.
bool TSkinCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void TSkinCheckBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap& picture = isChecked() ? checked_ : unchecked_;
  int textLeft = kDefaultSide + kGap;
  if (picture.isNull()) {
    // drawRect's one-pixel outline adds a pixel to width and height, so a side of 14 covers 15.
    const QRect box(0, (height() - kDefaultSide) / 2, kDefaultSide - 1, kDefaultSide - 1);
    painter.setPen(QColor(150, 150, 150));
    painter.setBrush(isChecked() ? QColor(150, 150, 150) : QColor(40, 40, 40));
    painter.drawRect(box);
  } else {
    painter.drawPixmap(0, (height() - picture.height()) / 2, picture);
    textLeft = picture.width() + kGap;
  }
  if (text().isEmpty()) return;
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(QRect(textLeft, 0, width() - textLeft, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace quintaro
