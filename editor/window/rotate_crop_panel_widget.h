#pragma once
// The crop panel at the left while crop mode is on: "Rotate and crop" with the rotation,
// lens and perspective sliders, a radio button and label per proportion and the Crop
// button; beside them the tool strip (crop, straighten, rotate right, rotate left), whose
// crop and straighten pictures turn orange while their tool is on.

#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>

#include "editor/controls/panel_state.h"

class QAction;
class QRadioButton;
class QToolButton;

namespace quintaro {

class TSkinSlider;

inline constexpr int kRotateAndCropPanelWidth = 281;
inline constexpr int kRotateAndCropToolsWidth = 40;

class TRotateCropPanelWidget : public QWidget {
 public:
  enum TSlider { Rotation, Lens, Perspective };
  struct THooks {
    std::function<QString(const QString&)> Translate;
    std::function<void(TSlider, int)> SliderChanged;
    std::function<void(TSlider)> SliderDoubleClicked;
    std::function<void(TCropProportions)> ProportionChosen;
  };
  // `cropNow` is the Crop button's action; `tools` the tool buttons' actions in their order;
  // `pictures` the program's UserInterface folder.
  TRotateCropPanelWidget(THooks hooks, QAction* cropNow, const std::array<QAction*, 4>& tools,
                         std::filesystem::path pictures, QWidget* parent);

  TSkinSlider* Slider(TSlider slider) const { return sliders_[slider]; }
  int Value(TSlider slider) const;
  // Sets a slider; its change reaches SliderChanged like a user's.
  void SetValue(TSlider slider, int value);
  void SelectProportion(TCropProportions proportions);
  // The crop and straighten buttons' pictures: orange while crop mode or the straighten
  // tool is on.
  void ShowToolGlyphs(bool cropOn, bool straightenOn);

 private:
  THooks hooks_;
  std::filesystem::path pictures_;
  std::array<QToolButton*, 4> tools_{};
  std::array<TSkinSlider*, 3> sliders_{};
  std::array<QRadioButton*, 8> radios_{};
};

}  // namespace quintaro
