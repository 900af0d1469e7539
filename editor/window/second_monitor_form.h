#pragma once
// The window on the second monitor: black, the second-monitor engine's picture centred,
// proportional and filling it. Created with the main window and owned by it; shown only
// when there is a second screen and the settings ask for it.

#include <QWidget>

class QScreen;

namespace quintaro {

class TPictureWidget;

class TfrmSecondMonitor : public QWidget {
 public:
  explicit TfrmSecondMonitor(QWidget* owner);

  // Full screen on `screen`.
  void ShowOn(QScreen* screen);
  TPictureWidget* imgSecondImage() const { return picture_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TPictureWidget* picture_;
};

// The first screen that is not the primary one; null with one screen.
QScreen* SecondScreen();

}  // namespace quintaro
