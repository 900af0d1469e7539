#pragma once
// The About box: the About picture of the program folder (UserInterface/splash.bmp) with
// "ver. " and the program's version in silver over its lower left corner; borderless,
// centred on the main window, closed by a click.

#include <QDialog>

#include <filesystem>

class QLabel;

namespace quintaro {

class TfrmSplash : public QDialog {
 public:
  static constexpr int kWidth = 578;
  static constexpr int kHeight = 386;

  // `userInterface` is the program folder's UserInterface folder. A missing or broken
  // picture leaves a black box with the program's name.
  TfrmSplash(const std::filesystem::path& userInterface, QWidget* mainWindow);

  QLabel* imgSplash() const { return picture_; }
  QLabel* lblVersion() const { return version_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* picture_;
  QLabel* version_;
};

}  // namespace quintaro
