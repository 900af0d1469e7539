#pragma once
// The picture area's widgets as the view models see them: the container, the fitted and
// enlarged photo, the 1:1 detail picture, the navigators and the zoom label. It is given the
// widgets it drives; the window that places them and holds the cursors answers through
// TViewDisplayHost.

#include <QPointer>

#include <optional>

#include "editor/preview/view_ports.h"

class QCursor;
class QLabel;
class QWidget;

namespace quintaro {

class TPictureWidget;

// The window's side of the display.
class TViewDisplayHost {
 public:
  // Places the container and the photo for the view now (fitted or 1:1).
  virtual void PlaceViews() = 0;
  // Cursor 1..8 (cursor_table.h).
  virtual const QCursor& ViewCursor(int number) const = 0;

 protected:
  ~TViewDisplayHost() = default;
};

struct TViewDisplayWidgets {
  // The window, whose height bounds the fitted photo.
  const QWidget& window;
  QWidget& container;
  TPictureWidget& photo;
  TPictureWidget& part;
  TPictureWidget& navigatorButton;
  TPictureWidget& navigator;
  // The title strip's zoom label; none when the strip has none.
  QLabel* zoomLabel;
};

class TWindowViewDisplay : public TViewDisplay {
 public:
  TWindowViewDisplay(TViewDisplayWidgets widgets, TViewDisplayHost& host);
  ~TWindowViewDisplay() override;

  TViewSize ContainerSize() const override;
  TViewSize FittedBox() const override;
  void ShowFitted() override;
  void ShowZoomed(const Bitmap& screenResult, TViewSize full) override;
  void SetPhotoPosition(TViewPoint position) override;
  void SetPhotoPicture(const Bitmap& picture) override;
  void SetPartPicture(const Bitmap& picture) override;
  void HideDetailPicture() override;
  void RepaintPhoto() override;
  void SetPhotoCursor(int cursor) override;
  void SetPartCursor(int cursor) override;
  void SetDragCursor(std::optional<int> cursor) override;
  void NudgeCursor() override;
  void CaptureMouse(bool capture) override;
  void SetZoomLabel(const std::string& text) override;
  void ShowNavigatorButton(const Bitmap& glyph, const TViewRect& rect) override;
  void HideNavigatorButton() override;
  void ShowLargeNavigator(const Bitmap& picture, const TViewRect& rect) override;
  void HideLargeNavigator() override;

 private:
  TViewDisplayWidgets widgets_;
  QPointer<QLabel> zoom_label_;
  TViewDisplayHost& host_;
  bool drag_cursor_ = false;  // an override cursor of ours is set
};

}  // namespace quintaro
