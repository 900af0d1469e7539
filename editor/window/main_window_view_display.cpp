/*
 * Carries out the view models' display orders on real widgets: it switches the photo between
 * fitted and enlarged, shows and stacks the navigators, and sets cursors, mouse grab and zoom
 * label. On a switch of view it sets the photo's placement first and then has the host lay out the
 * container and photo. It borrows the widgets and the host, which must outlive it; the label alone
 * may go earlier.
 */
#include "editor/window/main_window_view_display.h"

#include <QGuiApplication>
#include <QLabel>

#include <algorithm>

#include "editor/window/picture_widget.h"

namespace quintaro {

// --- the widgets as the view models see them ------------------------------------------------

TWindowViewDisplay::TWindowViewDisplay(TViewDisplayWidgets widgets, TViewDisplayHost& host)
    : widgets_(widgets), zoom_label_(widgets.zoomLabel), host_(host) {}

// The override cursor belongs to the whole application, so one left set by an unfinished drag
// would outlast this object.
TWindowViewDisplay::~TWindowViewDisplay() {
  if (drag_cursor_) QGuiApplication::restoreOverrideCursor();
}

TViewSize TWindowViewDisplay::ContainerSize() const {
  return {widgets_.container.width(), widgets_.container.height()};
}

// A container 820 wide in a window 855 high gives a box of 800 by 800. A container narrower than
// 20 gives width 0, not a negative one.
TViewSize TWindowViewDisplay::FittedBox() const {
  // The fitted photo's place in the container (PlacePictureArea).
  return {std::max(0, widgets_.container.width() - 20), std::max(0, widgets_.window.height() - 55)};
}

void TWindowViewDisplay::ShowFitted() {
  widgets_.photo.SetPlacement(TPictureWidget::TPlacement::Fit);
  host_.PlaceViews();
  widgets_.part.hide();
}

void TWindowViewDisplay::ShowZoomed(const Bitmap& screenResult, TViewSize full) {
  TPictureWidget* photo = &widgets_.photo;
  // An empty bitmap means that the picture already shown is kept and just enlarged.
  if (!screenResult.Empty()) photo->SetPicture(screenResult);
  // The size is set before the placement, so the first Enlarged paint already uses it. The offset
  // stays as it was until SetPhotoPosition().
  photo->SetEnlargement(QSize(full.Width, full.Height), photo->EnlargedOffset());
  photo->SetPlacement(TPictureWidget::TPlacement::Enlarged);
  host_.PlaceViews();
}

void TWindowViewDisplay::SetPhotoPosition(TViewPoint position) {
  TPictureWidget* photo = &widgets_.photo;
  photo->SetEnlargement(photo->EnlargedSize(), QPoint(position.X, position.Y));
}

void TWindowViewDisplay::SetPhotoPicture(const Bitmap& picture) { widgets_.photo.SetPicture(picture); }

void TWindowViewDisplay::SetPartPicture(const Bitmap& picture) { widgets_.part.SetPicture(picture); }

void TWindowViewDisplay::HideDetailPicture() { widgets_.part.hide(); }

void TWindowViewDisplay::RepaintPhoto() { widgets_.photo.repaint(); }

void TWindowViewDisplay::SetPhotoCursor(int cursor) { widgets_.photo.setCursor(host_.ViewCursor(cursor)); }

void TWindowViewDisplay::SetPartCursor(int cursor) { widgets_.part.setCursor(host_.ViewCursor(cursor)); }

void TWindowViewDisplay::SetDragCursor(std::optional<int> cursor) {
  if (cursor) {
    // Qt stacks override cursors. Changing the top one during a drag keeps a single entry of ours,
    // so one restore is enough to end it.
    if (drag_cursor_) QGuiApplication::changeOverrideCursor(host_.ViewCursor(*cursor));
    else QGuiApplication::setOverrideCursor(host_.ViewCursor(*cursor));
    drag_cursor_ = true;
  } else if (drag_cursor_) {
    QGuiApplication::restoreOverrideCursor();
    drag_cursor_ = false;
  }
}

// Qt shows a widget's new cursor at once when the pointer is over it: nothing to nudge.
void TWindowViewDisplay::NudgeCursor() {}

void TWindowViewDisplay::CaptureMouse(bool capture) {
  // The grab is released only if the photo holds it, so another widget's grab is left alone.
  if (capture) widgets_.photo.grabMouse();
  else if (QWidget::mouseGrabber() == &widgets_.photo) widgets_.photo.releaseMouse();
}

void TWindowViewDisplay::SetZoomLabel(const std::string& text) {
  // The QPointer turns null when Qt deletes the label, and the text is then dropped.
  if (QLabel* label = zoom_label_) label->setText(QString::fromStdString(text));
}

void TWindowViewDisplay::ShowNavigatorButton(const Bitmap& glyph, const TViewRect& rect) {
  TPictureWidget* button = &widgets_.navigatorButton;
  button->SetPicture(glyph);
  button->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
  button->show();
  button->raise();
  // Raising the button would cover an open navigator, so that goes back on top.
  if (widgets_.navigator.isVisible()) widgets_.navigator.raise();
}

void TWindowViewDisplay::HideNavigatorButton() { widgets_.navigatorButton.hide(); }

void TWindowViewDisplay::ShowLargeNavigator(const Bitmap& picture, const TViewRect& rect) {
  TPictureWidget* navigator = &widgets_.navigator;
  navigator->SetPicture(picture);
  navigator->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
  navigator->show();
  navigator->raise();
}

void TWindowViewDisplay::HideLargeNavigator() { widgets_.navigator.hide(); }

}  // namespace quintaro
