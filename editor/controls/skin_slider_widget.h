#pragma once
// A parameter slider painted from the skin: its ruler stretched across the width (the
// four pixels at each end kept as they are), the thumb over it. An integer Value between
// MinValue and MaxValue; Increment is the step of the keys and the mouse wheel that the
// main window drives. A press on the ruler moves the thumb there and drags it.
//
// Changed fires for every new value, whether set by the mouse or by code; DoubleClicked
// after the presses of a left double click.

#include <QPixmap>
#include <QWidget>

namespace quintaro {

class TSkinSlider : public QWidget {
  Q_OBJECT

 public:
  explicit TSkinSlider(QWidget* parent = nullptr);

  int Value() const { return value_; }
  // Clamped to the range.
  void SetValue(int value);
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  // max below min is taken as min; the value is clamped again.
  void SetRange(int minValue, int maxValue);
  int Increment() const { return increment_; }
  void SetIncrement(int increment) { increment_ = increment; }

  void SetRuler(const QPixmap& ruler);
  void SetThumb(const QPixmap& thumb);
  const QPixmap& Ruler() const { return ruler_; }
  const QPixmap& Thumb() const { return thumb_; }
  // The thumb's place, in widget coordinates.
  QRect ThumbRect() const;
  // True while the mouse drags the thumb.
  bool Tracking() const { return tracking_; }

  QSize sizeHint() const override;

 signals:
  void Changed(int value);
  void TrackingStarted();
  void TrackingStopped();
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int ThumbWidth() const;
  void MoveTo(int x);

  int value_ = 0;
  int min_ = 0;
  int max_ = 100;
  int increment_ = 10;
  QPixmap ruler_;
  QPixmap thumb_;
  bool tracking_ = false;
  int grab_offset_ = 0;  // where in the thumb the mouse holds it
};

}  // namespace quintaro
