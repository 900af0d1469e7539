#pragma once
// The two pickers of the picture. W: the colour picker shows the pictures before effects;
// a click sets temperature and tint so that the picked colour becomes grey, and ends the
// mode. A: the tone picker adds a point to the tone curve at the picked pixel's brightness
// and drags it while the button is held (five screen pixels per curve step; right is a
// lighter input, up a lighter output); the click ends the mode unless A is held. When both
// are on, the tone picker takes the mouse first. Neither starts while the masks panel shows.
//
// The tone curve is the curves editor's: the picker changes it through TToneCurve.
// UI thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "editor/controls/panel_state.h"
#include "editor/controls/white_balance.h"
#include "editor/preview/view_ports.h"

namespace quintaro {

// The tone curve (all channels) as the tone picker changes it.
class TToneCurve {
 public:
  virtual ~TToneCurve() = default;
  virtual TCurvePoints TonePoints() const = 0;
  virtual void AddTonePoint(TPoint point) = 0;
  virtual void MoveLastTonePoint(TPoint point) = 0;
  // The tone curve becomes the one the editor shows and edits.
  virtual void ActivateToneCurve() = 0;
  // The editor's nodes and drawing follow the points.
  virtual void Redraw() = 0;
};

// A curve holds at most this many points.
inline constexpr int kMaxCurvePoints = 8;
// Screen pixels per step of the curve's grid while a picked point is dragged.
inline constexpr int kToneDragPixelsPerStep = 5;

struct TPickedColor {
  std::uint8_t R = 0, G = 0, B = 0;
};

// The picture under the mouse as the curve grid reads it: Round((r + g + b) * 199 / 3 / 255).
int ToneOfColor(const TPickedColor& color);

struct TPickerHooks {
  std::function<bool()> MasksPanelVisible;
  // The A key is held.
  std::function<bool()> AKeyDown;
  std::function<void(std::chrono::milliseconds)> ScheduleEffectsRefresh;
  // The colour picker's mode was switched on or off (the tool bar lights its button).
  std::function<void()> ModesChanged;
  // Colour picker on: both pictures show the engines' pictures before effects.
  std::function<void()> ShowPicturesBeforeEffects;
  // Both pictures get the colour picker's (true) or the tone picker's cursor (false), or
  // their own back.
  std::function<void(bool colorPicker)> SetPickerCursors;
  std::function<void()> RestorePictureCursors;
  std::function<void()> GreyColorPickerButton;
  // The colour of the picture shown under the mouse; none while it cannot be read.
  std::function<std::optional<TPickedColor>(const TViewMouse&)> ColorUnderMouse;
  std::function<void(TWhiteBalance)> SetWhiteBalance;
  // The 1:1 zoom's mouse handlers on both pictures (true), or back as the zoom has them.
  std::function<void(bool)> UseZoomMouseHandlers;
  // The curves editor's tone curve; none before it exists.
  std::function<TToneCurve*()> ToneCurve;
};

class TPickers {
 public:
  explicit TPickers(TPickerHooks hooks) : hooks_(std::move(hooks)) {}

  // W and the picker button.
  void actColorPicker();
  // A and the tone button.
  void aPickTone();

  // The pictures' mouse: true when a picker took the event.
  bool MouseDown(const TViewMouse& mouse);
  bool MouseMove(const TViewMouse& mouse);
  bool Click(const TViewMouse& mouse);

  bool ColorPickerMode() const { return color_mode_; }
  bool TonePickerMode() const { return tone_mode_; }
  bool TonePickerModeMouseDown() const { return tone_mouse_down_; }
  int StartTone() const { return start_tone_; }
  int StartToneValue() const { return start_tone_value_; }

 private:
  void PickColor(const TViewMouse& mouse);
  void ToneMouseDown(const TViewMouse& mouse);
  void ToneDrag(const TViewMouse& mouse);
  void ToneClick();
  bool Ask(const std::function<bool()>& question) const { return question && question(); }
  void Refresh(std::chrono::milliseconds interval) const;

  TPickerHooks hooks_;
  bool color_mode_ = false;
  bool tone_mode_ = false;
  bool tone_mouse_down_ = false;
  TViewPoint tone_start_;
  int start_tone_ = 0;
  int start_tone_value_ = 0;
};

}  // namespace quintaro
