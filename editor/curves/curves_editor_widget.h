#pragma once
// The curves editor's widgets on the Curves panel: the channel radio buttons, the tone
// picker's button, the 200 x 200 curve picture and the eight node pictures. They show the
// model (curves_model.h) and forward the mouse to it.

#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>

#include "editor/curves/curves_model.h"

class QPushButton;
class QRadioButton;

namespace quintaro {

class TCurvePictureView;
class TCurveNodeView;

// The panel's height that the editor takes.
inline constexpr int kCurvesEditorHeight = kCurvePictureTop + kCurvePictureSize + 8;

class TCurvesEditorWidget : public QWidget {
 public:
  // `pickTone` runs the tone picker (btnTonePicker).
  TCurvesEditorWidget(TCurvesModel& model, std::function<void()> pickTone, QWidget* parent);

  // Shows the model's nodes and picture again (the model's Changed hook).
  void ShowModel();

  QRadioButton* ChannelButton(TCurveChannel channel) const { return channels_[static_cast<std::size_t>(channel)]; }
  QWidget* imgCurves() const;
  QWidget* Node(int tag) const;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TCurvesModel& model_;
  std::array<QRadioButton*, 4> channels_{};
  QPushButton* tone_picker_ = nullptr;
  TCurvePictureView* picture_ = nullptr;
  std::array<TCurveNodeView*, kCurveNodeCount> nodes_{};
  QPixmap node_picture_, hover_picture_;  // imgCurvePointTemplate, imgCurvePointHoverTemplate
};

}  // namespace quintaro
