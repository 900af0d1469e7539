#pragma once
// The picture of the front end: fitted into the window (the developments are already at
// the window's height) or at one screen pixel per picture pixel with scroll bars.

#include <QImage>
#include <QScrollArea>

class QLabel;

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
  // A line over the bottom of the view (what the program is doing); empty hides it.
  void SetStatus(const QString& text);
  QString Status() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceStatus();

  class Canvas;
  Canvas* canvas_;
  QLabel* status_;
  bool fit_ = true;
};

}  // namespace quintaro
