#pragma once
// A picture of the editor (the preview, the 1:1 detail view, the navigator, the histogram,
// the second monitor) over a plain background. How it is placed:
//   Fit       centred; scaled down proportionally when larger than the widget, and up only
//             when asked (SetStretch)
//   Fill      stretched to the whole widget, proportions ignored
//   TopLeft   at its own size from the top-left corner
//   Enlarged  scaled (nearest pixel) to a given size with its top-left corner at a given
//             point, usually outside the widget: only the part inside is drawn, so a picture
//             enlarged to fifty million pixels costs no more than one of the widget's size.
// Opaque: it paints every pixel itself. Mouse events are handed to the callbacks that are
// set; a click is a left press and release on the widget.

#include <QImage>
#include <QWidget>

#include <functional>

#include "platform/bitmap.h"

namespace quintaro {

class TPictureWidget : public QWidget {
 public:
  enum class TPlacement { Fit, Fill, TopLeft, Enlarged };

  explicit TPictureWidget(QWidget* parent = nullptr);

  void SetPicture(const Bitmap& picture);
  void SetPicture(QImage picture);
  // Shows `picture` and returns the one shown before (its pixels can be used again).
  QImage SwapPicture(QImage picture);
  void ClearPicture();
  // A smaller picture is enlarged to fill the widget, keeping its proportions (Fit).
  void SetStretch(bool stretch);
  void SetPlacement(TPlacement placement);
  TPlacement Placement() const { return placement_; }
  // The Enlarged placement: the picture's size and its top-left corner in the widget.
  void SetEnlargement(QSize size, QPoint offset);
  QPoint EnlargedOffset() const { return enlarged_offset_; }
  QSize EnlargedSize() const { return enlarged_size_; }
  void SetBackground(const QColor& colour);
  const QImage& Picture() const { return picture_; }
  // Where the picture is drawn, in widget coordinates; empty without a picture.
  QRect PictureRect() const;

  std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp, OnClick;
  std::function<void()> OnEnter, OnLeave;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QImage picture_;
  TPlacement placement_ = TPlacement::Fit;
  bool stretch_ = false;
  QSize enlarged_size_;
  QPoint enlarged_offset_;
  QColor background_ = Qt::black;
  bool left_pressed_ = false;
};

}  // namespace quintaro
