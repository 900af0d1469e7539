#pragma once
// The picture of the front end: fitted into the window (the developments are already at
// the window's height) or at one screen pixel per picture pixel with scroll bars.

#include <QImage>
#include <QScrollArea>

#include "platform/bitmap.h"
#include "platform/qt/bitmap_qimage.h"

namespace quintaro {

class TPictureView : public QScrollArea {
 public:
  explicit TPictureView(QWidget* parent = nullptr);

  void SetPicture(const Bitmap& picture);
  const QImage& Picture() const;
  void SetFitToWindow(bool fit);
  bool FitToWindow() const { return fit_; }
  // The height a fitted picture gets, in screen pixels.
  int FitHeight() const;

 private:
  class Canvas;
  Canvas* canvas_;
  bool fit_ = true;
};

}  // namespace quintaro
