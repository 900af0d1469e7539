#pragma once
// The mouse wheel over the main window: with the masks panel shown it sizes the brush (with
// Ctrl its strength); over the settings column it steps a slider the mouse has rested on
// for half a second, scrolls the metadata grid, or else scrolls the column. Touchpads send
// fractions of a notch: they add up to whole notches first.

#include <functional>
#include <optional>

#include "editor/preview/ui_timer.h"

namespace quintaro {

// The settings column's width as the wheel sees it, from the window's left edge.
inline constexpr int kWheelColumnWidth = 240;
inline constexpr int kWheelBrushStrengthStep = 4;
inline constexpr int kWheelMinBrushSize = 3;
// Pixels the settings column moves per notch.
inline constexpr int kWheelColumnStep = 10;

// Qt's angle deltas (120 per notch) into whole notches, the rest kept for the next event.
class TWheelNotches {
 public:
  // Signed whole notches; positive is wheel up.
  int Add(int angleDelta);
  void Clear() { rest_ = 0; }

 private:
  int rest_ = 0;
};

enum class TWheelTarget { Nothing, BrushStrength, BrushSize, Slider, MetadataGrid, SettingsColumn };

struct TWheelSituation {
  bool templatesFocused = false;
  bool masksPanelVisible = false;
  bool ctrl = false;
  bool overSettingsColumn = false;
  // The control under the mouse is a slider and the wheel may step it.
  bool overSteppableSlider = false;
  bool overMetadataGrid = false;
};

TWheelTarget WheelTarget(const TWheelSituation& situation);

int BrushStrengthAfterNotch(int strength, bool up);
// Never below 3, never above half the window's height.
int BrushSizeAfterNotch(int size, bool up, int windowHeight);
// The column's offset (0 or negative) after a notch: down scrolls while the panels reach
// below the view, up scrolls back to 0.
int ColumnPositionAfterNotch(int position, bool up, int total, int viewHeight);

// Wheel stepping of a slider becomes possible half a second after the mouse entered it,
// when the mouse is still over it then; it stays allowed until a later entry is judged.
class TSliderRest {
 public:
  // `timer` is the rest's own (500 ms); `sliderUnderMouse` names the slider under the
  // mouse now, none over anything else.
  TSliderRest(TUiTimer& timer, std::function<std::optional<int>()> sliderUnderMouse);
  // The mouse moved over a slider.
  void MouseMoveOver(int slider);
  bool Allowed() const { return allowed_; }

 private:
  TUiTimer& timer_;
  std::function<std::optional<int>()> slider_under_mouse_;
  std::optional<int> slider_with_mouse_over_;
  bool allowed_ = false;
};

}  // namespace quintaro
