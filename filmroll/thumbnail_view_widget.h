#pragma once
// The film roll's row of thumbnails (imgThumbnails): it paints the slots the model's scroll
// position shows, each thumbnail centred in its 150 x 150 box with a white frame around
// the selected ones, and turns the mouse into the model's gestures: a click or a dragged
// region (with or without Ctrl), applied on release, and the wheel. No scroll bars.

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace quintaro {

class TFilmRollModel;

class TThumbnailView : public QWidget {
 public:
  TThumbnailView(TFilmRollModel& model, const std::vector<QPixmap>& thumbnails, QWidget* parent = nullptr);

  // Runs after every gesture the model took.
  std::function<void()> OnGesture;

  // The slot under x of the view; none beyond the last picture.
  std::optional<int> SlotAt(int x) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TFilmRollModel& model_;
  const std::vector<QPixmap>& thumbnails_;
  std::optional<QPoint> press_;
  QPoint drag_end_;
  bool dragging_ = false;
};

}  // namespace quintaro
