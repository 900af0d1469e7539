#pragma once
// The crop frame over the picture area: black blinds outside the frame, the white frame
// with its thirds and nodes, the proportion buttons above it, the Crop button and the size
// label below it. It shows what the crop session lays out and hands the mouse to it.

#include <QWidget>

#include <array>

#include "editor/crop/crop_session.h"

class QLabel;
class QPushButton;

namespace quintaro {

class TCropController;

// The proportion buttons choose the proportions, the Crop button and a click on the size
// label crop, a moved or resized frame and a drag on the blinds (the rotation slider) go to
// the controller.
class TCropFrameWidget : public QWidget {
 public:
  TCropFrameWidget(TCropController& controller, QWidget* parent);

  // Places the buttons and the label where the session's layout puts them and repaints.
  void Refresh();
  void SetSizeCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TCropController& controller_;
  TCropSession& session_;
  std::array<QPushButton*, 8> proportion_buttons_{};
  QPushButton* crop_now_ = nullptr;
  QLabel* size_label_ = nullptr;
};

}  // namespace quintaro
