#pragma once
// The straighten tool's overlay over the picture area: the user draws a line along
// something that should be level or upright; the line is drawn silver 3 pixels wide with a
// white 1-pixel line over it. Releasing the mouse hands over the line.

#include <QCursor>
#include <QWidget>

#include <functional>
#include <optional>

#include "editor/preview/view_geometry.h"

namespace quintaro {

class TStraightenOverlayWidget : public QWidget {
 public:
  explicit TStraightenOverlayWidget(QWidget* parent);
  // The line's start and, when the mouse moved after the press, its end.
  std::function<void(TViewPoint start, std::optional<TViewPoint> end)> LineDrawn;
  // Clears the line (each time the tool is switched on).
  void Clear();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool down_ = false;
  TViewPoint start_;
  std::optional<TViewPoint> end_;
};

}  // namespace quintaro
