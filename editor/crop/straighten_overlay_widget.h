#pragma once
// The straighten tool's overlay over the picture area: the user draws a line along
// something that should be level or upright; the line is drawn silver 3 pixels wide with a
// white 1-pixel line over it. Releasing the mouse hands over the line.

#include <QCursor>
#include <QWidget>

#include <optional>

#include "editor/preview/view_geometry.h"

namespace quintaro {

class TCropController;

class TStraightenOverlayWidget : public QWidget {
 public:
  // The drawn line goes to the controller.
  TStraightenOverlayWidget(TCropController& controller, QWidget* parent);
  // Clears the line (each time the tool is switched on).
  void Clear();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TCropController& controller_;
  bool down_ = false;
  TViewPoint start_;
  std::optional<TViewPoint> end_;
};

}  // namespace quintaro
