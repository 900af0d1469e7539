#include "editor/controls/key_router.h"

#include "platform/call_if_set.h"
#include "editor/controls/key_map.h"

namespace quintaro {

namespace {

struct TKeypadPan {
  TKey key;
  TPanAction pan;
};
constexpr std::array<TKeypadPan, 9> kKeypadPans{{
    {TKey::Keypad8, TPanAction::N},
    {TKey::Keypad2, TPanAction::S},
    {TKey::Keypad4, TPanAction::W},
    {TKey::Keypad6, TPanAction::E},
    {TKey::Keypad7, TPanAction::NW},
    {TKey::Keypad9, TPanAction::NE},
    {TKey::Keypad3, TPanAction::SE},
    {TKey::Keypad1, TPanAction::SW},
    {TKey::Keypad5, TPanAction::Center},
}};

}  // namespace

TKeyRouter::TKeyRouter(TEditorState& state, TAdjustModes& modes, TUiTimer& releaseTimer, TKeyRouterHooks hooks)
    : state_(state), modes_(modes), release_timer_(releaseTimer), hooks_(std::move(hooks)) {
  release_timer_.SetInterval(kRepeatPairWindow);
  release_timer_.SetOnTimer([this] { DeliverWaitingRelease(); });
}

bool TKeyRouter::Press(const TKeyStroke& stroke) {
  if (waiting_release_) {
    const TKeyStroke& release = *waiting_release_;
    const bool stamped = release.time != 0 && stroke.time >= release.time;
    const bool pair = release.key == stroke.key &&
                      (release.autoRepeat ||
                       (stamped && stroke.time - release.time <= static_cast<std::uint64_t>(kRepeatPairWindow.count())));
    if (pair) {
      waiting_release_.reset();
      release_timer_.Stop();
      TKeyStroke repeat = stroke;
      repeat.autoRepeat = true;
      return PressNow(repeat);
    }
    DeliverWaitingRelease();
  }
  return PressNow(stroke);
}

void TKeyRouter::Release(const TKeyStroke& stroke) {
  DeliverWaitingRelease();
  if (stroke.time == 0 && !stroke.autoRepeat) {
    ReleaseNow(stroke);
    return;
  }
  waiting_release_ = stroke;
  release_timer_.Start();
}

void TKeyRouter::DeliverWaitingRelease() {
  release_timer_.Stop();
  if (!waiting_release_) return;
  TKeyStroke release = *waiting_release_;
  waiting_release_.reset();
  // Flagged or not, no press followed: the key went up.
  release.autoRepeat = false;
  ReleaseNow(release);
}

bool TKeyRouter::PressNow(const TKeyStroke& stroke) {
  if (Ask(hooks_.TypingInTextBox)) return false;
  held_[static_cast<std::size_t>(stroke.key)] = true;
  if (const std::optional<TShortcutRow> shortcut = ShortcutOf(stroke);
      shortcut && hooks_.ActionEnabled && hooks_.ActionEnabled(shortcut->action)) {
    if (!stroke.autoRepeat || shortcut->repeats) CallIfSet(hooks_.RunAction, shortcut->action);
    return true;
  }
  KeyDown(stroke);
  return false;
}

void TKeyRouter::ReleaseNow(const TKeyStroke& stroke) {
  if (Ask(hooks_.TypingInTextBox)) return;
  held_[static_cast<std::size_t>(stroke.key)] = false;
  KeyUp(stroke);
}

void TKeyRouter::FocusLost() {
  DeliverWaitingRelease();
  held_.fill(false);
  modes_.EndAll();
  CallIfSet(hooks_.HideHelp);
}

void TKeyRouter::KeyDown(const TKeyStroke& stroke) {
  const TKey key = stroke.key;
  // Toggles and views happen once per press, not again with each repeat of a held key.
  const bool first = !stroke.autoRepeat;
  const bool masks = Ask(hooks_.MasksPanelVisible);
  // The help (the brushes' own with the masks panel up) and the film roll read no engine, so
  // a preview run under way does not swallow their key (a press during the run after an
  // opening was lost). With the masks panel up F picks a range instead.
  if (key == TKey::F1 && first) CallIfSet(hooks_.ShowHelp, masks);
  if (key == TKey::F && first && !masks) CallIfSet(hooks_.RunAction, std::string_view("actShowThumbnails"));
  if (!state_.ThreadRunning && !masks) {
    if (first) {
      if (key == TKey::O) CallIfSet(hooks_.OKeyDown);
      if (key == TKey::G && !state_.MouseOverCurves) CallIfSet(hooks_.GKeyDown);
      if (key == TKey::Q) CallIfSet(hooks_.QKeyDown);
    }
    modes_.KeyDown(key, state_.MouseOverCurves);
    CallIfSet(hooks_.ShowExifLabels, key == TKey::M);
    if (first) {
      if (key == TKey::Shift && !Ask(hooks_.EditFieldFocused)) CallIfSet(hooks_.ShowMasksPanel);
      if (key == TKey::Control) CallIfSet(hooks_.CtrlDown);
    }
  }
  // The masks panel's keys see the repeats (a long press of M, Ctrl held).
  if (masks) CallIfSet(hooks_.MasksPanelKeyDown, key);
  if (state_.PhotoZoomedIn) {
    for (const TKeypadPan& row : kKeypadPans)
      if (row.key == key) CallIfSet(hooks_.Pan, row.pan);
  }
}

void TKeyRouter::KeyUp(const TKeyStroke& stroke) {
  const TKey key = stroke.key;
  const bool masks = Ask(hooks_.MasksPanelVisible);
  if (key == TKey::F1) CallIfSet(hooks_.HideHelp);
  if (!state_.ThreadRunning && !masks) {
    if (key == TKey::Q) CallIfSet(hooks_.QKeyUp);
    if (key == TKey::O || key == TKey::G) CallIfSet(hooks_.OOrGKeyUp);
  }
  modes_.KeyUp(key);
  if (!masks && key == TKey::M) CallIfSet(hooks_.ShowExifLabels, false);
  if (masks) CallIfSet(hooks_.MasksPanelKeyUp, key);
  // A Shift that chose no brush closes the masks panel it opened.
  if (key == TKey::Shift && !Ask(hooks_.BrushModeOn)) CallIfSet(hooks_.MasksAreDone);
  if (key == TKey::Control || key == TKey::Alt) CallIfSet(hooks_.BrushModifierUp);
  if (key == TKey::Control) CallIfSet(hooks_.CtrlUp);
}

}  // namespace quintaro
