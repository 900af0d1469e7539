#include "editor/controls/key_router.h"

#include "editor/controls/key_map.h"

namespace quintaro {

namespace {

void Call(const std::function<void()>& step) {
  if (step) step();
}

template <typename Arg>
void Call(const std::function<void(Arg)>& step, Arg arg) {
  if (step) step(arg);
}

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

TKeyRouter::TKeyRouter(TEditorState& state, TAdjustModes& modes, TKeyRouterHooks hooks)
    : state_(state), modes_(modes), hooks_(std::move(hooks)) {}

bool TKeyRouter::Press(const TKeyStroke& stroke) {
  if (Ask(hooks_.TypingInTextBox)) return false;
  held_[static_cast<std::size_t>(stroke.key)] = true;
  if (const std::optional<TShortcutRow> shortcut = ShortcutOf(stroke);
      shortcut && hooks_.ActionEnabled && hooks_.ActionEnabled(shortcut->action)) {
    if (!stroke.autoRepeat || shortcut->repeats) Call(hooks_.RunAction, shortcut->action);
    return true;
  }
  KeyDown(stroke);
  return false;
}

void TKeyRouter::Release(const TKeyStroke& stroke) {
  if (Ask(hooks_.TypingInTextBox)) return;
  // X11's release before each repeated press: the key is still held.
  if (stroke.autoRepeat) return;
  held_[static_cast<std::size_t>(stroke.key)] = false;
  KeyUp(stroke);
}

void TKeyRouter::FocusLost() {
  held_.fill(false);
  modes_.EndAll();
  Call(hooks_.HideHelp);
}

void TKeyRouter::KeyDown(const TKeyStroke& stroke) {
  const TKey key = stroke.key;
  // Toggles and views happen once per press, not again with each repeat of a held key.
  const bool first = !stroke.autoRepeat;
  const bool masks = Ask(hooks_.MasksPanelVisible);
  if (key == TKey::F1 && masks && first) Call(hooks_.ShowHelp, true);
  if (!state_.ThreadRunning && !masks) {
    if (first) {
      if (key == TKey::F1) Call(hooks_.ShowHelp, false);
      if (key == TKey::O) Call(hooks_.OKeyDown);
      if (key == TKey::G && !state_.MouseOverCurves) Call(hooks_.GKeyDown);
      if (key == TKey::Q) Call(hooks_.QKeyDown);
    }
    modes_.KeyDown(key, state_.MouseOverCurves);
    Call(hooks_.ShowExifLabels, key == TKey::M);
    if (first) {
      if (key == TKey::Shift && !Ask(hooks_.EditFieldFocused)) Call(hooks_.ShowMasksPanel);
      if (key == TKey::Control) Call(hooks_.CtrlDown);
      if (key == TKey::F) Call(hooks_.RunAction, std::string_view("actShowThumbnails"));
    }
  }
  // The masks panel's keys and the brush keys see the repeats (a long press of M, Ctrl held).
  if (masks) Call(hooks_.MasksPanelKeyDown, key);
  if (Ask(hooks_.BrushModeOn)) Call(hooks_.BrushModeKeyDown, key);
  if (state_.PhotoZoomedIn) {
    for (const TKeypadPan& row : kKeypadPans)
      if (row.key == key) Call(hooks_.Pan, row.pan);
  }
}

void TKeyRouter::KeyUp(const TKeyStroke& stroke) {
  const TKey key = stroke.key;
  const bool masks = Ask(hooks_.MasksPanelVisible);
  if (key == TKey::F1) Call(hooks_.HideHelp);
  if (!state_.ThreadRunning && !masks) {
    if (key == TKey::Q) Call(hooks_.QKeyUp);
    if (key == TKey::O || key == TKey::G) Call(hooks_.OOrGKeyUp);
  }
  modes_.KeyUp(key);
  if (!masks && key == TKey::M) Call(hooks_.ShowExifLabels, false);
  if (masks) Call(hooks_.MasksPanelKeyUp, key);
  // A Shift that chose no brush closes the masks panel it opened.
  if (key == TKey::Shift && !Ask(hooks_.BrushModeOn)) Call(hooks_.MasksAreDone);
  if (key == TKey::Control || key == TKey::Alt) Call(hooks_.BrushModifierUp);
  if (key == TKey::Control) Call(hooks_.CtrlUp);
}

}  // namespace quintaro
