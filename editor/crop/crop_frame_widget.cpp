/*
 * Draws the crop frame with its blinds, thirds and nodes, and passes mouse input on. It keeps no
 * geometry of its own: placing the buttons and painting both ask the crop session for the layout,
 * so they agree as long as a refresh follows each change of the frame. Mouse events go to the
 * session first; what it reports back, a changed frame or a new rotation slider value, is then
 * handed to the controller. The controller and its session are held by reference and must outlive
 * the widget.
 */
#include "editor/crop/crop_frame_widget.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "editor/crop/crop_controller.h"

namespace quintaro {

namespace {

TViewPoint At(const QMouseEvent* event) { return {event->position().toPoint().x(), event->position().toPoint().y()}; }

// Built from width and height because QRect's own right and bottom are the last pixel, not the one
// after it.
QRect ToQRect(const TViewRect& r) { return {r.Left, r.Top, r.Width(), r.Height()}; }

Qt::CursorShape Shape(TCropCursor cursor) {
  switch (cursor) {
    case TCropCursor::Arrow: return Qt::ArrowCursor;
    case TCropCursor::SizeAll: return Qt::SizeAllCursor;
    case TCropCursor::SizeNWSE: return Qt::SizeFDiagCursor;
    case TCropCursor::SizeNESW: return Qt::SizeBDiagCursor;
    case TCropCursor::SizeNS: return Qt::SizeVerCursor;
    case TCropCursor::SizeWE: return Qt::SizeHorCursor;
  }
  return Qt::ArrowCursor;
}

// Smaller than the layout's steps of 50 across and 25 down, which leaves gaps of 2 and 3 pixels
// between the buttons.
constexpr int kProportionButtonWidth = 48;
constexpr int kButtonHeight = 22;

}  // namespace

TCropFrameWidget::TCropFrameWidget(TCropController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), session_(controller.Session()) {
  setObjectName(QStringLiteral("shpCrop"));
  // Moves must arrive with no button pressed too, so that the cursor can change while hovering.
  setMouseTracking(true);
  const auto tr = [this](const char* text) { return controller_.Tr(text); };
  for (std::size_t k = 0; k < kCropProportionRows.size(); ++k) {
    const TCropProportionRow& row = kCropProportionRows[k];
    auto* button = new QPushButton(tr(row.buttonCaption), this);
    button->setObjectName(QString::fromLatin1(row.button));
    button->setFlat(true);
    // A click must not take the keyboard focus away from where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(kProportionButtonWidth, kButtonHeight);
    connect(button, &QPushButton::clicked, this, [this, p = row.proportions] { controller_.ChooseProportions(p); });
    proportion_buttons_[k] = button;
  }
  crop_now_ = new QPushButton(tr("Crop"), this);
  crop_now_->setObjectName(QStringLiteral("btnCropNow"));
  crop_now_->setFocusPolicy(Qt::NoFocus);
  crop_now_->resize(80, kButtonHeight);
  connect(crop_now_, &QPushButton::clicked, this, [this] { controller_.actCropNow(); });
  size_label_ = new QLabel(this);
  size_label_->setObjectName(QStringLiteral("lblCropSizePx"));
  size_label_->setStyleSheet(QStringLiteral("color: white;"));
  size_label_->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so its mouse release is caught in eventFilter.
  size_label_->installEventFilter(this);
}

// Child widgets are moved here, while the frame itself is only scheduled for painting. The label's
// place depends on its present width, so its text must be set and measured beforehand.
void TCropFrameWidget::Refresh() {
  const TCropFrameLayout layout = session_.Layout();
  for (std::size_t k = 0; k < proportion_buttons_.size(); ++k) {
    QPushButton* button = proportion_buttons_[k];
    button->move(layout.proportionButtons[k].X, layout.proportionButtons[k].Y);
    const bool current = kCropProportionRows[k].proportions == session_.Proportions();
    // The palette, not a style sheet: a style sheet set again on each refresh lost the
    // window's font after the picture was opened again, and "A4 Land." no longer fitted.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, current ? QColor(Qt::red) : QColor(Qt::white));
    button->setPalette(palette);
  }
  crop_now_->move(layout.cropButton.X, layout.cropButton.Y);
  const TViewPoint label = CropSizeLabelPlace(layout, size_label_->width(), session_.AreaHeight());
  size_label_->move(label.X, label.Y + 3);
  update();
}

// The order matters: the new width decides whether the text still fits beside the Crop button, so
// the label is resized before Refresh places it.
void TCropFrameWidget::SetSizeCaption(const QString& caption) {
  size_label_->setText(caption);
  size_label_->adjustSize();
  Refresh();
}

void TCropFrameWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TCropFrameLayout layout = session_.Layout();
  // The blinds are filled first, so that the lines, frame and nodes drawn later stay visible where
  // they touch them.
  for (const TViewRect& blind : {layout.leftBlind, layout.rightBlind, layout.topBlind, layout.bottomBlind})
    painter.fillRect(ToQRect(blind), Qt::black);
  painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
  for (const TViewRect& line : layout.lines) {
    // drawLine includes both end points, while Right and Bottom lie just past the last pixel,
    // hence the - 1.
    if (line.Height() == 1) painter.drawLine(line.Left, line.Top, line.Right - 1, line.Top);
    else painter.drawLine(line.Left, line.Top, line.Left, line.Bottom - 1);
  }
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::NoBrush);
  const TViewRect& frame = session_.Frame();
  // A one-pixel pen outlines one pixel more than the given width and height. With the - 1, a frame
  // from 100 to 400 is drawn on columns 100 to 399.
  painter.drawRect(frame.Left, frame.Top, frame.Width() - 1, frame.Height() - 1);
  if (session_.NodesVisible())
    for (const TViewPoint& node : layout.nodes) painter.fillRect(node.X, node.Y, kCropNodeSize, kCropNodeSize, Qt::white);
}

void TCropFrameWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  session_.MouseDown(At(event));
  update();
}

void TCropFrameWidget::mouseMoveEvent(QMouseEvent* event) {
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  // Set before the drag check, so the cursor also follows the mouse when nothing is being dragged.
  setCursor(Shape(session_.CursorAt(At(event), shift)));
  if (!session_.Dragging()) return;
  // The session is given the slider's current value and returns a new one only when the drag turns
  // the picture; a changed frame is reported separately.
  const TCropSession::TMove move = session_.MouseMove(At(event), shift, controller_.RotationSlider());
  if (move.rotationSlider) controller_.SetRotationSlider(*move.rotationSlider);
  if (move.frameChanged) {
    Refresh();
    controller_.UpdateCropFrame();
  }
}

void TCropFrameWidget::mouseReleaseEvent(QMouseEvent* event) {
  // A release can arrive with no drag running, for example after leaveEvent has ended it, and then
  // nothing is reported.
  if (event->button() != Qt::LeftButton || !session_.Dragging()) return;
  session_.MouseUp();
  setCursor(Qt::ArrowCursor);
  Refresh();
  controller_.UpdateCropFrame();
}

void TCropFrameWidget::leaveEvent(QEvent*) {
  // Leaving the area ends a drag on a blind.
  if (session_.Dragging()) {
    session_.MouseUp();
    Refresh();
  }
}

bool TCropFrameWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == size_label_ && event->type() == QEvent::MouseButtonRelease) {
    controller_.actCropNow();
    // Returning true consumes the release, so the label does not handle it as well; other events
    // take the normal path.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quintaro
