#pragma once
// Holding a letter adjusts two basic sliders without looking at the panel: the arrows step
// the mode's own slider (Left, Right) and its paired slider (Up, Down) and show the value in
// the heads-up display; meanwhile the hidden mouse pointer sets the own slider from its
// horizontal and the paired one from its vertical place in the window. A letter tapped twice
// (its release, then any key released within a second) resets its slider to 0.
//
// Positions are window coordinates against the window's size. Where the pointer can be
// moved (X11) it is put where the current values are; where it cannot (Wayland) the values
// follow the pointer's movement from where the mode started, on the same scale.
// UI thread only.

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "editor/controls/parameter_panels.h"
#include "editor/controls/physical_keys.h"
#include "editor/preview/ui_timer.h"

namespace quintaro {

enum TAdjustMode : int {
  amBrightness,
  amLights,
  amShadows,
  amTemperature,
  amTint,
  amContrast,
  amDesaturation,
  amSaturation,
  amVibrance,
};
inline constexpr int kAdjustModeCount = 9;

struct TAdjustModeRow {
  TAdjustMode mode;
  TKey key;
  std::string_view own;     // slider names; the desaturation steps its type
  std::string_view paired;
  int step;
  std::string_view ownName;     // the display's texts (translated when shown)
  std::string_view pairedName;
};

// In the order the arrows step them.
inline constexpr std::array<TAdjustModeRow, kAdjustModeCount> kAdjustModes{{
    {amBrightness, TKey::B, "gbrBrightness", "gbrContrast", 10, "Brightness", "Contrast"},
    {amLights, TKey::L, "gbrLights", "gbrShadows", 4, "Lights", "Shadows"},
    {amShadows, TKey::H, "gbrShadows", "gbrLights", 4, "Shadows", "Lights"},
    {amTemperature, TKey::T, "gbrTemperature", "gbrTint", 10, "Temperature", "Tint"},
    {amTint, TKey::I, "gbrTint", "gbrTemperature", 10, "Tint", "Temperature"},
    {amContrast, TKey::C, "gbrContrast", "gbrBrightness", 10, "Contrast", "Brightness"},
    {amDesaturation, TKey::D, "", "", 1, "Desaturation", "Desaturation"},
    {amSaturation, TKey::S, "gbrSaturation", "gbrVibrance", 10, "Saturation", "Vibrance"},
    {amVibrance, TKey::V, "gbrVibrance", "gbrSaturation", 10, "Vibrance", "Saturation"},
}};
// The order in which the mouse timer sets the sliders.
inline constexpr std::array<TAdjustMode, 8> kMouseAdjustOrder{amBrightness,  amContrast, amLights,     amShadows,
                                                             amTemperature, amTint,     amSaturation, amVibrance};

// The mode a letter holds; none for other keys.
std::optional<TAdjustMode> AdjustModeOfKey(TKey key);

// A slider's value as a place on an axis of `extent` pixels (x grows with the value, y falls),
// and back; the products in integers, the divisions in floating point. The place-to-value
// forms give nothing for an empty axis.
int SliderValueToCursorX(int value, int minValue, int maxValue, int width);
int SliderValueToCursorY(int value, int minValue, int maxValue, int height);
std::optional<int> SliderValueFromCursorX(int x, int minValue, int maxValue, int width);
std::optional<int> SliderValueFromCursorY(int y, int minValue, int maxValue, int height);

struct TAdjustPoint {
  int X = 0, Y = 0;
  friend bool operator==(const TAdjustPoint&, const TAdjustPoint&) = default;
};

// The pointer in the window's coordinates.
class TAdjustPointer {
 public:
  virtual ~TAdjustPointer() = default;
  virtual TAdjustPoint Position() const = 0;
  // Moves the pointer; false where the platform cannot.
  virtual bool MoveTo(TAdjustPoint point) = 0;
  virtual void Hide() = 0;
  // Shows it again where it was when it was hidden.
  virtual void Restore() = 0;
  virtual int WindowWidth() const = 0;
  virtual int WindowHeight() const = 0;
};

enum class TArrow { Left, Right, Up, Down };

struct TAdjustHooks {
  // The heads-up display with a slider's value, or with a text (the desaturation's type).
  std::function<void(std::string_view name, int slider)> ShowSliderInfo;
  std::function<void(std::string_view name, std::string_view text)> ShowTextInfo;
  std::function<void(std::chrono::milliseconds)> ScheduleEffectsRefresh;
};

class TAdjustModes {
 public:
  // `mouseTimer` (100 ms) and `resetWindow` (1000 ms, running from now) are the modes' own.
  TAdjustModes(TParameterPanels& panels, TAdjustPointer& pointer, TUiTimer& mouseTimer, TUiTimer& resetWindow,
               TAdjustHooks hooks);

  // A key went down (no preview run in progress, the masks panel hidden): every mode flag
  // is set from this key alone; over the curves B leaves Brightness as it was and S is off.
  // A slider mode that is now on starts the mouse adjust unless the pointer is hidden already.
  void KeyDown(TKey key, bool mouseOverCurves);
  // A key went up: the pointer comes back; the resets armed by the last letter released
  // apply; a mode letter ends its mode and arms its reset; the one-second window restarts.
  void KeyUp(TKey key);
  // Left, Right, Up, Down (not with the masks panel shown): the first one ends the mouse's part.
  void Arrow(TArrow arrow);
  // The window lost the focus: the pointer comes back and every mode and reset ends.
  void EndAll();

  bool ModeOn(TAdjustMode mode) const { return modes_[static_cast<std::size_t>(mode)]; }
  bool ResetArmed(TAdjustMode mode) const { return resets_[static_cast<std::size_t>(mode)]; }
  bool SettingsMouseChangeAllowed() const { return mouse_allowed_; }
  bool CursorHidden() const { return cursor_hidden_; }
  // The mouse timer runs (a click on the picture zooms nothing meanwhile).
  bool MouseAdjustRunning() const { return mouse_timer_.Enabled(); }

 private:
  void StartMouseAdjust(const TAdjustModeRow& row);
  void RestoreCursor();
  void MouseTimer();
  void ApplyResets();
  void StepSlider(std::string_view slider, int delta, std::string_view name);
  void StepDesaturation(bool next);

  TParameterPanels& panels_;
  TAdjustPointer& pointer_;
  TUiTimer& mouse_timer_;
  TUiTimer& reset_window_;
  TAdjustHooks hooks_;
  std::array<bool, kAdjustModeCount> modes_{};
  std::array<bool, kAdjustModeCount> resets_{};
  bool mouse_allowed_ = false;
  bool cursor_hidden_ = false;
  bool mouse_moved_sliders_ = false;
  // Where the values put the pointer, and where the pointer stood then.
  TAdjustPoint anchor_, origin_;
};

}  // namespace quintaro
