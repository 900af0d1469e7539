/*
 * Turns mouse-wheel input into values: angle deltas add up to whole notches, WheelTarget picks
 * what a notch acts on, and the AfterNotch functions return the next strength, size or column
 * offset. These functions keep no state. TSliderRest runs on its own timer and decides whether a
 * slider may be stepped.
 */
#include "editor/controls/mouse_wheel.h"

#include <algorithm>
#include <chrono>

namespace quintaro {

namespace {
constexpr int kNotch = 120;
constexpr int kMaxBrushStrength = 255;
}  // namespace

int TWheelNotches::Add(int angleDelta) {
  rest_ += angleDelta;
  // Three deltas of 50 give 0, 0 and 1, leaving 30; -50 gives 0 and leaves -50.
  const int notches = rest_ / kNotch;  // toward zero: a part notch either way waits
  rest_ -= notches * kNotch;
  return notches;
}

TWheelTarget WheelTarget(const TWheelSituation& s) {
  if (s.templatesFocused) return TWheelTarget::Nothing;
  if (s.masksPanelVisible) return s.ctrl ? TWheelTarget::BrushStrength : TWheelTarget::BrushSize;
  if (!s.overSettingsColumn) return TWheelTarget::Nothing;
  if (s.overSteppableSlider) return TWheelTarget::Slider;
  if (s.overMetadataGrid) return TWheelTarget::MetadataGrid;
  return TWheelTarget::SettingsColumn;
}

int BrushStrengthAfterNotch(int strength, bool up) {
  return up ? std::min(strength + kWheelBrushStrengthStep, kMaxBrushStrength)
            : std::max(strength - kWheelBrushStrengthStep, 1);
}

int BrushSizeAfterNotch(int size, bool up, int windowHeight) {
  if (!up) return std::max(size - 1, kWheelMinBrushSize);
  // The minimum is applied last, so it wins when half the window is below 3.
  return std::max(std::min(size + 1, windowHeight / 2), kWheelMinBrushSize);
}

int ColumnPositionAfterNotch(int position, bool up, int total, int viewHeight) {
  // With total 500 and view 300, -195 stops at -200.
  if (!up && total - viewHeight > -position) return std::max(position - kWheelColumnStep, viewHeight - total);
  if (up && position < 0) return std::min(position + kWheelColumnStep, 0);
  return position;
}

TSliderRest::TSliderRest(TUiTimer& timer, std::function<std::optional<int>()> sliderUnderMouse)
    : timer_(timer), slider_under_mouse_(std::move(sliderUnderMouse)) {
  timer_.SetInterval(std::chrono::milliseconds(500));
  timer_.SetOnTimer([this] {
    timer_.Stop();
    allowed_ = slider_with_mouse_over_ && slider_under_mouse_ && slider_under_mouse_() == slider_with_mouse_over_;
  });
}

void TSliderRest::MouseMoveOver(int slider) {
  // Moves during the wait neither restart it nor replace the slider being judged.
  if (timer_.Enabled()) return;
  slider_with_mouse_over_ = slider;
  timer_.Start();
}

}  // namespace quintaro
