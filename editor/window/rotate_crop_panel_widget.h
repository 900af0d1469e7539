#pragma once
// The crop panel at the left while crop mode is on: "Rotate and crop" with the rotation,
// lens and perspective sliders, a radio button and label per proportion and the Crop
// button, then the tool buttons (crop, straighten, rotate right, rotate left).

#include <QWidget>

#include <array>
#include <functional>

#include "editor/controls/panel_state.h"

class QAction;
class QRadioButton;

namespace quintaro {

class TSkinSlider;

inline constexpr int kRotateAndCropPanelWidth = 281;

class TRotateCropPanelWidget : public QWidget {
 public:
  enum TSlider { Rotation, Lens, Perspective };
  struct THooks {
    std::function<QString(const QString&)> Translate;
    std::function<void(TSlider, int)> SliderChanged;
    std::function<void(TSlider)> SliderDoubleClicked;
    std::function<void(TCropProportions)> ProportionChosen;
  };
  // `cropNow` is the Crop button's action; `tools` the tool buttons' actions in their order.
  TRotateCropPanelWidget(THooks hooks, QAction* cropNow, const std::array<QAction*, 4>& tools, QWidget* parent);

  TSkinSlider* Slider(TSlider slider) const { return sliders_[slider]; }
  int Value(TSlider slider) const;
  // Sets a slider; its change reaches SliderChanged like a user's.
  void SetValue(TSlider slider, int value);
  void SelectProportion(TCropProportions proportions);

 private:
  THooks hooks_;
  std::array<TSkinSlider*, 3> sliders_{};
  std::array<QRadioButton*, 8> radios_{};
};

}  // namespace quintaro
