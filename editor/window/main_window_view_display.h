#pragma once
// The picture area's widgets as the view models see them: the container, the fitted and
// enlarged photo, the 1:1 detail picture, the navigators, the cursors and the zoom label of
// the main window.

#include <optional>

#include "editor/preview/view_ports.h"

namespace quintaro {

class TfrmMorvanePhotosMain;

class TWindowViewDisplay : public TViewDisplay {
 public:
  explicit TWindowViewDisplay(TfrmMorvanePhotosMain& window) : window_(window) {}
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
  TfrmMorvanePhotosMain& window_;
  bool drag_cursor_ = false;  // an override cursor of ours is set
};

}  // namespace quintaro
