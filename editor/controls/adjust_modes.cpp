/*
 * Turns held letters, arrow keys and the hidden pointer's movement into slider changes on the
 * parameter panels. KeyDown picks the mode and starts a pointer session; the mouse timer then maps
 * the pointer's place to slider values until an arrow or a release ends that. KeyUp closes the
 * session, applies the resets armed by earlier releases and arms its own. These steps share the
 * mode and reset flags, indexed by TAdjustMode, and the anchor and origin set when the session
 * starts.
 */
#include "editor/controls/adjust_modes.h"

#include "platform/numeric.h"

namespace quintaro {

namespace {

constexpr std::chrono::milliseconds kArrowRefreshInterval{20};

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// Relies on the rows of kAdjustModes standing in the order of TAdjustMode.
const TAdjustModeRow& RowOf(TAdjustMode mode) { return kAdjustModes[At(mode)]; }

// An unknown or empty name gives slider 0, gbrBrightness, so callers keep the desaturation row,
// whose names are empty, away from here.
int SliderOf(std::string_view name) { return SliderIndex(name).value_or(0); }

const TSliderRow& RangeOf(int slider) { return kSliders[At(slider)]; }

}  // namespace

std::optional<TAdjustMode> AdjustModeOfKey(TKey key) {
  for (const TAdjustModeRow& row : kAdjustModes)
    if (row.key == key) return row.mode;
  return std::nullopt;
}

int SliderValueToCursorX(int value, int minValue, int maxValue, int width) {
  if (maxValue <= minValue) return 0;
  return static_cast<int>(RoundHalfEven(static_cast<double>(width) * (value - minValue) / (maxValue - minValue)));
}

// Window y grows downwards, so the value's share is taken off the height: 50 in -200..200 on 800
// pixels gives 800 - 800 * 250 / 400 = 300.
int SliderValueToCursorY(int value, int minValue, int maxValue, int height) {
  if (maxValue <= minValue) return height;
  return static_cast<int>(
      RoundHalfEven(height - static_cast<double>(height) * (value - minValue) / (maxValue - minValue)));
}

std::optional<int> SliderValueFromCursorX(int x, int minValue, int maxValue, int width) {
  if (width <= 0) return std::nullopt;
  // Widened before multiplying so that the product cannot overflow int; x = 750 of 1000 in
  // -256..256 gives 384000 / 1000 - 256 = 128.
  const long long product = static_cast<long long>(x) * (maxValue - minValue);
  return RoundToIntClamped(static_cast<double>(product) / width + minValue, minValue, maxValue);
}

std::optional<int> SliderValueFromCursorY(int y, int minValue, int maxValue, int height) {
  if (height <= 0) return std::nullopt;
  const long long product = static_cast<long long>(height - y) * (maxValue - minValue);
  return RoundToIntClamped(static_cast<double>(product) / height + minValue, minValue, maxValue);
}

TAdjustModes::TAdjustModes(TParameterPanels& panels, TAdjustPointer& pointer, TUiTimer& mouseTimer,
                           TUiTimer& resetWindow, TAdjustHooks hooks)
    : panels_(panels), pointer_(pointer), mouse_timer_(mouseTimer), reset_window_(resetWindow),
      hooks_(std::move(hooks)) {
  mouse_timer_.SetInterval(std::chrono::milliseconds(100));
  mouse_timer_.SetOnTimer([this] { MouseTimer(); });
  reset_window_.SetInterval(std::chrono::milliseconds(1000));
  // Stops itself on its first tick, so each start gives one period in which a further release
  // applies the armed resets.
  reset_window_.SetOnTimer([this] {
    reset_window_.Stop();
    resets_.fill(false);
  });
  reset_window_.Start();
}

void TAdjustModes::KeyDown(TKey key, bool mouseOverCurves) {
  for (const TAdjustModeRow& row : kAdjustModes) {
    bool& on = modes_[At(row.mode)];
    if (row.mode == amBrightness && mouseOverCurves) continue;
    on = row.key == key && !(row.mode == amSaturation && mouseOverCurves);
  }
  // Key repeat while a letter is held stops here, so the running session keeps its anchor and
  // origin.
  if (cursor_hidden_) return;
  for (const TAdjustModeRow& row : kAdjustModes) {
    if (row.mode != amDesaturation && ModeOn(row.mode)) {
      StartMouseAdjust(row);
      return;
    }
  }
}

void TAdjustModes::StartMouseAdjust(const TAdjustModeRow& row) {
  const int width = pointer_.WindowWidth(), height = pointer_.WindowHeight();
  if (width <= 0 || height <= 0) return;
  const int own = SliderOf(row.own), paired = SliderOf(row.paired);
  anchor_ = {SliderValueToCursorX(panels_.SliderValue(own), RangeOf(own).min, RangeOf(own).max, width),
             SliderValueToCursorY(panels_.SliderValue(paired), RangeOf(paired).min, RangeOf(paired).max, height)};
  // Hidden before it is moved, because Restore brings it back to where it was when hidden.
  pointer_.Hide();
  cursor_hidden_ = true;
  // With origin equal to anchor, MouseTimer reads plain window positions; otherwise only the
  // movement counts: anchor 500, origin 200 and pointer 230 give x = 530.
  origin_ = pointer_.MoveTo(anchor_) ? anchor_ : pointer_.Position();
  mouse_allowed_ = true;
  mouse_moved_sliders_ = false;
  mouse_timer_.Start();
}

void TAdjustModes::MouseTimer() {
  if (!mouse_allowed_) return;
  const int width = pointer_.WindowWidth(), height = pointer_.WindowHeight();
  const TAdjustPoint at = pointer_.Position();
  const int x = anchor_.X + at.X - origin_.X, y = anchor_.Y + at.Y - origin_.Y;
  const auto set = [this](int slider, std::optional<int> value) {
    // An unchanged value is skipped, so it does not mark a change that RestoreCursor would have to
    // finish.
    if (!value || *value == panels_.SliderValue(slider)) return;
    panels_.SliderMoved(slider, *value);
    mouse_moved_sliders_ = true;
  };
  for (TAdjustMode mode : kMouseAdjustOrder) {
    if (!ModeOn(mode)) continue;
    const int own = SliderOf(RowOf(mode).own), paired = SliderOf(RowOf(mode).paired);
    set(own, SliderValueFromCursorX(x, RangeOf(own).min, RangeOf(own).max, width));
    set(paired, SliderValueFromCursorY(y, RangeOf(paired).min, RangeOf(paired).max, height));
  }
}

void TAdjustModes::RestoreCursor() {
  if (!cursor_hidden_) return;
  pointer_.Restore();
  mouse_timer_.Stop();
  mouse_allowed_ = false;
  cursor_hidden_ = false;
  // The values the mouse set were changes in progress; now they are done.
  if (mouse_moved_sliders_) panels_.SliderChangeFinished();
  mouse_moved_sliders_ = false;
}

void TAdjustModes::KeyUp(TKey key) {
  RestoreCursor();
  // Runs before this key arms its own reset, so a letter's first release does not zero its slider.
  // The flags stay armed afterwards: until the window runs out, each further release applies them
  // again.
  ApplyResets();
  if (const std::optional<TAdjustMode> mode = AdjustModeOfKey(key); mode && ModeOn(*mode)) {
    modes_[At(*mode)] = false;
    resets_[At(*mode)] = true;
  }
  reset_window_.Stop();
  reset_window_.Start();
}

void TAdjustModes::ApplyResets() {
  for (const TAdjustModeRow& row : kAdjustModes) {
    if (!ResetArmed(row.mode)) continue;
    if (row.mode == amDesaturation)
      panels_.ResetDesaturationType();
    else
      panels_.SetSliderValueFinished(SliderOf(row.own), 0);
  }
}

void TAdjustModes::Arrow(TArrow arrow) {
  // The timer keeps ticking without effect and the pointer stays hidden until RestoreCursor, so
  // the mouse cannot overwrite the stepped value.
  mouse_allowed_ = false;
  for (const TAdjustModeRow& row : kAdjustModes) {
    if (!ModeOn(row.mode)) continue;
    if (row.mode == amDesaturation) {
      StepDesaturation(arrow == TArrow::Right || arrow == TArrow::Up);
      continue;
    }
    switch (arrow) {
      case TArrow::Left: StepSlider(row.own, -row.step, row.ownName); break;
      case TArrow::Right: StepSlider(row.own, row.step, row.ownName); break;
      case TArrow::Up: StepSlider(row.paired, row.step, row.pairedName); break;
      case TArrow::Down: StepSlider(row.paired, -row.step, row.pairedName); break;
    }
  }
  if (hooks_.ScheduleEffectsRefresh) hooks_.ScheduleEffectsRefresh(kArrowRefreshInterval);
}

void TAdjustModes::StepSlider(std::string_view name, int delta, std::string_view hudName) {
  const int slider = SliderOf(name);
  panels_.SliderMoved(slider, panels_.SliderValue(slider) + delta);
  if (hooks_.ShowSliderInfo) hooks_.ShowSliderInfo(hudName, slider);
}

void TAdjustModes::StepDesaturation(bool next) {
  if (next)
    panels_.NextDesaturationType();
  else
    panels_.PriorDesaturationType();
  const int index = panels_.State().DesaturationTypeIndex;
  if (hooks_.ShowTextInfo) hooks_.ShowTextInfo("Desaturation", kDesaturationTypes[At(index)].name);
}

void TAdjustModes::EndAll() {
  RestoreCursor();
  modes_.fill(false);
  // Without this, a key released soon after the focus returns could still zero a slider.
  resets_.fill(false);
}

}  // namespace quintaro
