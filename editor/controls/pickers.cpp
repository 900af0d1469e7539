/*
 * Runs two picking modes over the pictures, each a flag toggled by its own action, and routes
 * mouse events to whichever is on, the tone picker first. A colour pick computes a white balance
 * and switches its mode off again. A tone pick adds a point on the curve at press, moves it
 * relative to the stored press position while dragging, and finishes in the click. Everything
 * outside is reached through hooks, which are tested before use because they may be unset.
 */
#include "editor/controls/pickers.h"

#include "platform/call_if_set.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/tones/curves.h"
#include "platform/log.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

constexpr std::chrono::milliseconds kPickerOffRefresh{20};
constexpr std::chrono::milliseconds kToneRefresh{1};

}  // namespace

int ToneOfColor(const TPickedColor& color) {
  const int sum = color.R + color.G + color.B;
  // The sum is an int, so three bytes cannot overflow it. With a grid maximum of 199, grey 128
  // gives 384 * 199 / 3 / 255 = 99.9, so 100; white gives exactly 199, which keeps the result
  // inside the grid.
  return static_cast<int>(RoundHalfEven(sum * static_cast<double>(kCurveGridMax) / 3 / 255));
}

void TPickers::Refresh(std::chrono::milliseconds interval) const {
  if (hooks_.ScheduleEffectsRefresh) hooks_.ScheduleEffectsRefresh(interval);
}

// --- the colour picker ----------------------------------------------------------------------

void TPickers::actColorPicker() {
  // The test stands before the toggle, so while the masks panel shows the mode can be neither
  // entered nor left.
  if (Ask(hooks_.MasksPanelVisible)) return;
  color_mode_ = !color_mode_;
  // Called after the flag has flipped, so a listener that asks ColorPickerMode gets the new state.
  CallIfSet(hooks_.ModesChanged);
  if (color_mode_) {
    CallIfSet(hooks_.ShowPicturesBeforeEffects);
    if (hooks_.SetPickerCursors) hooks_.SetPickerCursors(true);
    return;
  }
  CallIfSet(hooks_.RestorePictureCursors);
  CallIfSet(hooks_.GreyColorPickerButton);
  // The run shows the pictures with effects again.
  Refresh(kPickerOffRefresh);
}

void TPickers::PickColor(const TViewMouse& mouse) {
  const std::optional<TPickedColor> color = hooks_.ColorUnderMouse ? hooks_.ColorUnderMouse(mouse) : std::nullopt;
  if (!color) return;  // the picture cannot be read now: the mode waits for another click
  const TWhiteBalance balance = WhiteBalanceFromColor(color->R, color->G, color->B);
  if (hooks_.SetWhiteBalance) hooks_.SetWhiteBalance(balance);
  // The mode is on here, so this toggle takes the switching-off path, with the white balance
  // already set when the refresh is scheduled.
  actColorPicker();
}

// --- the tone picker ------------------------------------------------------------------------

void TPickers::aPickTone() {
  if (Ask(hooks_.MasksPanelVisible)) return;
  if (tone_mode_) {
    tone_mode_ = false;
    // Cleared together with the mode, so that the next time the mode is on, moves do nothing until
    // a press has added a point.
    tone_mouse_down_ = false;
    CallIfSet(hooks_.RestorePictureCursors);
    CallIfSet(hooks_.GreyColorPickerButton);
    if (hooks_.UseZoomMouseHandlers) hooks_.UseZoomMouseHandlers(false);
    Refresh(kPickerOffRefresh);
    return;
  }
  TToneCurve* curve = hooks_.ToneCurve ? hooks_.ToneCurve() : nullptr;
  // No room for a picked point.
  if (!curve || static_cast<int>(curve->TonePoints().size()) >= kMaxCurvePoints) return;
  tone_mode_ = true;
  if (hooks_.UseZoomMouseHandlers) hooks_.UseZoomMouseHandlers(true);
  if (hooks_.SetPickerCursors) hooks_.SetPickerCursors(false);
  curve->ActivateToneCurve();
}

void TPickers::ToneMouseDown(const TViewMouse& mouse) {
  tone_mouse_down_ = false;  // set again only once this press added its point
  TToneCurve* curve = hooks_.ToneCurve ? hooks_.ToneCurve() : nullptr;
  if (!curve) return;
  TCurvePoints points = curve->TonePoints();
  // A ninth point would be drawn but never rendered: with A held, picks stop at eight.
  if (static_cast<int>(points.size()) >= kMaxCurvePoints) return;
  const std::optional<TPickedColor> color = hooks_.ColorUnderMouse ? hooks_.ColorUnderMouse(mouse) : std::nullopt;
  if (!color) return;
  const int tone = ToneOfColor(*color);
  int value = 0;
  try {
    // Reads the present curve at the picked tone, so the new point starts on the curve; an index
    // outside the values throws and the press adds nothing.
    value = GetCurveValues(points, 0, kCurveGridMax, 0, kCurveGridMax).at(static_cast<std::size_t>(tone));
  } catch (const std::exception& error) {
    LogLine(std::string("Tone picker: ") + error.what());
    return;
  }
  // The drag measures from these three start values, not from the previous move, so rounding does
  // not add up along the way.
  start_tone_ = tone;
  start_tone_value_ = value;
  tone_start_ = mouse.global;
  tone_mouse_down_ = true;
  curve->AddTonePoint(TPoint{tone, value});
  curve->Redraw();
}

void TPickers::ToneDrag(const TViewMouse& mouse) {
  TToneCurve* curve = hooks_.ToneCurve ? hooks_.ToneCurve() : nullptr;
  if (!curve) return;
  // Integer division drops the remainder: 23 pixels to the right of a start tone of 100 give 104,
  // and fewer than five pixels change nothing. The clamp holds the point inside the grid.
  const int x = std::clamp((mouse.global.X - tone_start_.X) / kToneDragPixelsPerStep + start_tone_, 0, kCurveGridMax);
  // Screen Y grows downward, so the difference is taken the other way round for up to raise the
  // output.
  const int y =
      std::clamp((tone_start_.Y - mouse.global.Y) / kToneDragPixelsPerStep + start_tone_value_, 0, kCurveGridMax);
  curve->MoveLastTonePoint(TPoint{x, y});
  curve->Redraw();
  Refresh(kToneRefresh);
}

void TPickers::ToneClick() {
  // Without A held, aPickTone finds the mode on and ends it; with A held the mode stays on for
  // another pick.
  if (!Ask(hooks_.AKeyDown)) {
    tone_mouse_down_ = false;
    aPickTone();
  }
  if (TToneCurve* curve = hooks_.ToneCurve ? hooks_.ToneCurve() : nullptr) curve->Redraw();
  Refresh(kToneRefresh);
}

// --- the pictures' mouse --------------------------------------------------------------------

bool TPickers::MouseDown(const TViewMouse& mouse) {
  if (tone_mode_) {
    ToneMouseDown(mouse);
    return true;
  }
  if (color_mode_) {
    PickColor(mouse);
    return true;
  }
  return false;
}

bool TPickers::MouseMove(const TViewMouse& mouse) {
  // Moves count only after a press that added a point, since ToneDrag moves the curve's last point
  // whatever it is.
  if (!tone_mode_ || !tone_mouse_down_) return false;
  // A move with the left button already up is handled like the click.
  if (!mouse.left)
    ToneClick();
  else
    ToneDrag(mouse);
  return true;
}

bool TPickers::Click(const TViewMouse& mouse) {
  if (tone_mode_) {
    ToneClick();
    return true;
  }
  // A successful pick at mouse down has already ended the mode, so this runs only if the mode is
  // still on, for instance when the colour could not be read then.
  if (color_mode_) {
    PickColor(mouse);
    return true;
  }
  return false;
}

}  // namespace quintaro
