#pragma once
// A picture of the editor (the preview, the second monitor): centred on black, scaled down
// proportionally when it is larger than the widget, and up only when asked (SetStretch).
// Opaque: it paints every pixel itself.

#include <QImage>
#include <QWidget>

#include "platform/bitmap.h"

namespace quintaro {

class TPictureWidget : public QWidget {
 public:
  explicit TPictureWidget(QWidget* parent = nullptr);

  void SetPicture(const Bitmap& picture);
  void SetPicture(QImage picture);
  void ClearPicture();
  // A smaller picture is enlarged to fill the widget, keeping its proportions.
  void SetStretch(bool stretch);
  const QImage& Picture() const { return picture_; }
  // Where the picture is drawn, in widget coordinates; empty without a picture.
  QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  bool stretch_ = false;
};

}  // namespace quintaro
