#pragma once
// The transparent overlay over the picture area while a brush mode is on: a cross cursor,
// the brush outline at the mouse (a dotted white circle, filled with the strength's grey
// while the strength is being changed), and the mouse handed to the painting.

#include <QWidget>

#include <functional>

#include "editor/brushes/brush_painting.h"

namespace quintaro {

class TBrushOverlayWidget : public QWidget {
 public:
  explicit TBrushOverlayWidget(QWidget* parent = nullptr);

  // The outline: centre in overlay pixels and radius; hidden by HideOutline.
  void ShowOutline(QPoint centre, int radius, bool filled, int strength);
  void HideOutline();
  bool OutlineShown() const { return outline_; }

  // The mouse as a stroke sees it.
  static TBrushMouse MouseOf(const QMouseEvent* event);

  std::function<void(TBrushButton, const TBrushMouse&)> OnMouseDown;
  std::function<void(const TBrushMouse&)> OnMouseMove;
  std::function<void()> OnMouseUp, OnMouseLeave;
  // A wheel step (+1 up, -1 down) with or without Ctrl.
  std::function<void(int steps, bool ctrl)> OnWheel;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool outline_ = false;
  QPoint centre_;
  int radius_ = 0;
  bool filled_ = false;
  int strength_ = 255;
};

}  // namespace quintaro
