#pragma once
// Every key of the main window goes through here. A press first looks for its shortcut
// (key_map.h) and runs that window action when it exists and is enabled; any other press and
// every release go to the window's key steps: the help overlay, the pictures shown in place
// of the result, the hold-a-letter adjust modes, the metadata labels, the masks panel and the
// brush modes, the keypad's panning in 1:1 zoom, the film roll. Nothing at all happens while
// one of the metadata text boxes has the focus.
//
// The router keeps the set of keys held down (IsKeyDown). X11 sends a held key's auto-repeat
// as a release and a press of the same key, both with one time stamp, and Qt flags only a
// few of these pairs as repeats. So a release waits kRepeatPairWindow (on a timer of the
// same length) before it counts: a press of the same physical key stamped within that window
// after it makes the pair a repeat, whatever Qt's flag says; the release is dropped and the
// press is delivered as a repeat. No hand releases and presses a key again that fast. A
// release without a time stamp (a synthesised event) counts at once unless Qt flagged it.
// UI thread only.

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "editor/session/editor_state.h"
#include "editor/controls/adjust_modes.h"
#include "editor/controls/physical_keys.h"
#include "editor/preview/ui_timer.h"
#include "editor/preview/view_geometry.h"

namespace quintaro {

// What the key steps ask of the window; an empty step does nothing (or answers no).
struct TKeyRouterHooks {
  // A metadata text box has the focus: keys are its alone.
  std::function<bool()> TypingInTextBox;
  // The window action of that name exists and is enabled; runs it.
  std::function<bool(std::string_view action)> ActionEnabled;
  std::function<void(std::string_view action)> RunAction;
  std::function<bool()> MasksPanelVisible;
  // A parameter edit box has the focus.
  std::function<bool()> EditFieldFocused;
  std::function<void(bool brushHelp)> ShowHelp;
  std::function<void()> HideHelp;
  // O, G, Q and their releases on the pictures.
  std::function<void()> OKeyDown, GKeyDown, QKeyDown, QKeyUp, OOrGKeyUp;
  // The metadata labels over the picture (M held).
  std::function<void(bool shown)> ShowExifLabels;
  std::function<void()> ShowMasksPanel;
  std::function<void()> MasksAreDone;
  // Ctrl over the picture in 1:1 zoom (the zoom-out cursor) and its release.
  std::function<void()> CtrlDown, CtrlUp;
  // Masks panel and brush modes: the panel's range buttons, their releases.
  std::function<bool()> BrushModeOn;
  std::function<void(TKey key)> MasksPanelKeyDown;
  std::function<void(TKey key)> MasksPanelKeyUp;
  // Ctrl or Alt released: the brush-strength change ends.
  std::function<void()> BrushModifierUp;
  // The keypad in 1:1 zoom.
  std::function<void(TPanAction pan)> Pan;
};

// How long a release waits for the press that would make it half of an auto-repeat pair.
inline constexpr std::chrono::milliseconds kRepeatPairWindow{20};

class TKeyRouter {
 public:
  // `releaseTimer` is the router's own: it delivers a release that no press followed.
  TKeyRouter(TEditorState& state, TAdjustModes& modes, TUiTimer& releaseTimer, TKeyRouterHooks hooks);

  // True when the press ran a shortcut (it goes no further).
  bool Press(const TKeyStroke& stroke);
  void Release(const TKeyStroke& stroke);
  // The window lost the focus: a waiting release counts, no key is held any more and the
  // adjust modes end.
  void FocusLost();

  bool IsKeyDown(TKey key) const { return held_[static_cast<std::size_t>(key)]; }

 private:
  bool PressNow(const TKeyStroke& stroke);
  void ReleaseNow(const TKeyStroke& stroke);
  // The waiting release, if any, counts now.
  void DeliverWaitingRelease();
  void KeyDown(const TKeyStroke& stroke);
  void KeyUp(const TKeyStroke& stroke);
  bool Ask(const std::function<bool()>& question) const { return question && question(); }

  TEditorState& state_;
  TAdjustModes& modes_;
  TUiTimer& release_timer_;
  TKeyRouterHooks hooks_;
  std::optional<TKeyStroke> waiting_release_;
  std::array<bool, kKeyCount> held_{};
};

}  // namespace quintaro
