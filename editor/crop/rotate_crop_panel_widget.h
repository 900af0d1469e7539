#pragma once
// The crop panel at the left while crop mode is on: "Rotate and crop" with the rotation,
// lens and perspective sliders, a radio button and label per proportion and the Crop
// button; beside them the tool strip (crop, straighten, rotate right, rotate left), whose
// crop and straighten pictures turn orange while their tool is on.

#include <QWidget>

#include <array>
#include <filesystem>

#include "editor/controls/panel_state.h"

class QAction;
class QRadioButton;
class QToolButton;

namespace quintaro {

class TCropController;
class TSkinSlider;

inline constexpr int kRotateAndCropPanelWidth = 281;
inline constexpr int kRotateAndCropToolsWidth = 40;

class TRotateCropPanelWidget : public QWidget {
 public:
  enum TSlider { Rotation, Lens, Perspective };
  // `cropNow` is the Crop button's action; `tools` the tool buttons' actions in their order;
  // `pictures` the program's UserInterface folder. A slider's change and double click and a
  // chosen proportion go to the controller.
  TRotateCropPanelWidget(TCropController& controller, QAction* cropNow, const std::array<QAction*, 4>& tools,
                         std::filesystem::path pictures, QWidget* parent);

  TSkinSlider* Slider(TSlider slider) const { return sliders_[slider]; }
  int Value(TSlider slider) const;
  // Sets a slider; its change reaches SliderChanged like a user's.
  void SetValue(TSlider slider, int value);
  void SelectProportion(TCropProportions proportions);
  // The lens and perspective sliders take the rotation slider's look (once it is skinned).
  void ShareRotationSliderLook();
  // The crop and straighten buttons' pictures: orange while crop mode or the straighten
  // tool is on.
  void ShowToolGlyphs(bool cropOn, bool straightenOn);

 private:
  TCropController& controller_;
  std::filesystem::path pictures_;
  std::array<QToolButton*, 4> tools_{};
  std::array<TSkinSlider*, 3> sliders_{};
  std::array<QRadioButton*, 8> radios_{};
};

}  // namespace quintaro
