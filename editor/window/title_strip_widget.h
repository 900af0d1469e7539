#pragma once
// The pictures of the title strip: the window buttons (close, maximise, minimise, each
// normal and lit), the settings, About and zoom buttons, the export's stop button and the
// waiting indicator, drawn here; and a label that can be clicked (the zoom percentage).

#include <QAbstractButton>
#include <QLabel>

#include <functional>

namespace quintaro {

enum class TTitleGlyph {
  tgClose,
  tgCloseLit,
  tgMaximize,
  tgMaximizeLit,
  tgMinimize,
  tgMinimizeLit,
  tgSettings,
  tgAbout,
  tgZoom,
  tgStop,
  tgWaiting,
};

class TTitlePicture : public QAbstractButton {
 public:
  TTitlePicture(TTitleGlyph glyph, QWidget* parent);

  TTitleGlyph Glyph() const { return glyph_; }
  // The mouse came over the picture / left it.
  std::function<void()> OnEnter;
  std::function<void()> OnLeave;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TTitleGlyph glyph_;
};

class TClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quintaro
