#include <gtest/gtest.h>

#include <Qt>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "editor/controls/adjust_modes.h"
#include "editor/controls/key_map.h"
#include "editor/controls/key_router.h"
#include "editor/controls/parameter_panels.h"
#include "editor/controls/physical_keys.h"
#include "tests/editor/fake_ui_timer.h"

namespace quintaro {
namespace {

using namespace std::chrono_literals;
using testing_support::FakeTimerTime;
using testing_support::FakeUiTimer;

int Slider(std::string_view name) { return *SliderIndex(name); }

// What Qt reports for Russian letters: their upper-case code points.
constexpr int kCyrillicI = 0x0418, kCyrillicShcha = 0x0429, kCyrillicKa = 0x041A;

// X key codes of a few keys of the typing block (evdev + 8).
constexpr std::uint32_t kScan1 = 10, kScan2 = 11, kScanO = 32, kScanBracketLeft = 34, kScanBracketRight = 35,
                        kScanB = 56, kScanR = 27;

std::optional<std::string_view> ActionOf(int qtKey, Qt::KeyboardModifiers modifiers, std::uint32_t scan = 0) {
  TKeyStroke stroke;
  stroke.key = PhysicalKey(qtKey, modifiers & Qt::KeypadModifier, scan);
  if (modifiers & Qt::ShiftModifier) stroke.shift |= ssShift;
  if (modifiers & Qt::ControlModifier) stroke.shift |= ssCtrl;
  if (modifiers & Qt::AltModifier) stroke.shift |= ssAlt;
  const std::optional<TShortcutRow> row = ShortcutOf(stroke);
  if (!row) return std::nullopt;
  return row->action;
}

TEST(KeyMap, EveryShortcutComesFromItsKeyEvent) {
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier,
                              shift = Qt::ShiftModifier;
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::string_view action;
  };
  const Case cases[] = {
      {Qt::Key_O, ctrl, "actLoadFile"},
      {Qt::Key_Escape, none, "actClose"},
      {Qt::Key_F5, none, "actApplyRandomEffects"},
      {Qt::Key_O, ctrl | shift, "actAddPictureLayer"},
      {Qt::Key_S, ctrl, "actSave"},
      {Qt::Key_Z, ctrl, "actUndo"},
      {Qt::Key_Y, ctrl, "actRedo"},
      {Qt::Key_R, none, "actReset"},
      {Qt::Key_Space, none, "actPhotosMagnifyChange"},
      {Qt::Key_F2, none, "actSettings"},
      {Qt::Key_Tab, none, "actCrop"},
      {Qt::Key_S, alt, "actAddTemplate"},
      {Qt::Key_Right, ctrl, "actNextFileFromTheFolder"},
      {Qt::Key_Left, ctrl, "actPriorFileFormTheFolder"},
      {Qt::Key_Left, none, "actLeftPressed"},
      {Qt::Key_Right, none, "actRightPressed"},
      {Qt::Key_Up, none, "actUpPressed"},
      {Qt::Key_Down, none, "actDownPressed"},
      {Qt::Key_W, none, "actColorPicker"},
      {Qt::Key_R, ctrl, "actResetWithCropAndRotation"},
      {Qt::Key_Period, ctrl, "actRotateRight"},
      {Qt::Key_Comma, ctrl, "actRotateLeft"},
      {Qt::Key_T, ctrl, "actTranslate"},
      {Qt::Key_Delete, ctrl, "actClearMask"},
      {Qt::Key_C, ctrl, "actCopyMask"},
      {Qt::Key_V, ctrl, "actPasteMask"},
      {Qt::Key_I, ctrl, "actInvertMAsk"},
      {Qt::Key_F5, ctrl, "actRandomLightsDirtAndScratches"},
      {Qt::Key_F12, alt, "actSendErrorLog"},
      {Qt::Key_F8, none, "actSetOneStarRating"},
      {Qt::Key_F9, none, "actSetTwoStarRating"},
      {Qt::Key_F10, none, "actSetThreeStarRating"},
      {Qt::Key_F11, none, "actSetFourStarRating"},
      {Qt::Key_F12, none, "actSetFiveStarRating"},
      {Qt::Key_A, none, "aPickTone"},
      {Qt::Key_BracketRight, none, "aMakeBrushBigger"},
      {Qt::Key_BracketLeft, none, "aMakeBrushSmaller"},
      // Shift+1 .. Shift+6 as a US keyboard reports them.
      {Qt::Key_Exclam, shift, "actLighten"},
      {Qt::Key_At, shift, "actDarken"},
      {Qt::Key_NumberSign, shift, "actSoften"},
      {Qt::Key_Dollar, shift, "actSharpenBrush"},
      {Qt::Key_Percent, shift, "actSaturation"},
      {Qt::Key_AsciiCircum, shift, "actRedEyeRemoval"},
  };
  for (const Case& c : cases) EXPECT_EQ(ActionOf(c.key, c.modifiers), c.action) << c.action;
  for (int d = 0; d <= 9; ++d) {
    const std::string n = std::to_string(d);
    EXPECT_EQ(ActionOf(Qt::Key_0 + d, ctrl), "actSavePreset" + n);
    EXPECT_EQ(ActionOf(Qt::Key_0 + d, ctrl | alt), "actSavePresetToAdd" + n);
    EXPECT_EQ(ActionOf(Qt::Key_0 + d, none), "actUsePreset" + n);
    EXPECT_EQ(ActionOf(Qt::Key_0 + d, alt), "actAddFromPreset" + n);
  }
  // Modifiers match exactly; the keypad runs none of the arrows or presets.
  EXPECT_EQ(ActionOf(Qt::Key_R, shift), std::nullopt);
  EXPECT_EQ(ActionOf(Qt::Key_E, none), std::nullopt);
  for (int key : {Qt::Key_8, Qt::Key_2, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
    EXPECT_EQ(ActionOf(key, Qt::KeypadModifier), std::nullopt) << key;

  // One row per key and modifier set.
  std::set<std::pair<TKey, std::uint8_t>> keys;
  for (const TShortcutRow& row : kShortcuts) EXPECT_TRUE(keys.insert({row.key, row.shift}).second) << row.action;
}

TEST(KeyMap, KeysGoByTheirPlaceOnOtherLayouts) {
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier,
                              shift = Qt::ShiftModifier;
  struct Case {
    const char* layout;
    int key;  // what Qt reports there
    Qt::KeyboardModifiers modifiers;
    std::uint32_t scan;
    std::string_view action;
  };
  const Case cases[] = {
      {"AZERTY 1", Qt::Key_Ampersand, none, kScan1, "actUsePreset1"},
      {"AZERTY Shift+1", Qt::Key_1, shift, kScan1, "actLighten"},
      {"AZERTY Ctrl+Alt+2", Qt::Key_Eacute, ctrl | alt, kScan2, "actSavePresetToAdd2"},
      {"Russian Shift+1", Qt::Key_Exclam, shift, kScan1, "actLighten"},
      {"Russian Ctrl+Alt+1", Qt::Key_1, ctrl | alt, kScan1, "actSavePresetToAdd1"},
      {"Russian Ctrl+O", kCyrillicShcha, ctrl, kScanO, "actLoadFile"},
      {"Russian R", kCyrillicKa, none, kScanR, "actReset"},
      {"German ]", Qt::Key_Plus, none, kScanBracketRight, "aMakeBrushBigger"},
      {"German [", Qt::Key_Udiaeresis, none, kScanBracketLeft, "aMakeBrushSmaller"},
  };
  for (const Case& c : cases) EXPECT_EQ(ActionOf(c.key, c.modifiers, c.scan), c.action) << c.layout;
  EXPECT_EQ(PhysicalKey(kCyrillicI, false, kScanB), TKey::B);
  // Without a known scan code the key is Qt's; a key Qt does not name here is another key.
  EXPECT_EQ(PhysicalKey(kCyrillicI, false, 0), TKey::Other);
  EXPECT_EQ(PhysicalKey(Qt::Key_B, false, 9999), TKey::B);
  EXPECT_EQ(PhysicalKey(Qt::Key_Home, true, 79), TKey::Keypad7);
  EXPECT_EQ(PhysicalKey(Qt::Key_7, true, 79), TKey::Keypad7);
}

// --- the router and the adjust modes over the real panels, a fake pointer and fake timers ---

class FakePointer : public TAdjustPointer {
 public:
  TAdjustPoint Position() const override { return at; }
  bool MoveTo(TAdjustPoint point) override {
    if (!canMove) return false;
    at = point;
    return true;
  }
  void Hide() override {
    saved = at;
    hidden = true;
  }
  void Restore() override {
    hidden = false;
    at = saved;
    ++restores;
  }
  int WindowWidth() const override { return width; }
  int WindowHeight() const override { return height; }

  TAdjustPoint at{5, 5}, saved;
  bool canMove = true, hidden = false;
  int restores = 0;
  int width = 1600, height = 1000;
};

class KeyControl : public testing::Test {
 protected:
  KeyControl() {
    TAdjustHooks adjust;
    adjust.ShowSliderInfo = [this](std::string_view name, int slider) {
      hud.push_back(std::string(name) + " " + std::to_string(panels.SliderValue(slider)));
    };
    adjust.ShowTextInfo = [this](std::string_view name, std::string_view text) {
      hud.push_back(std::string(name) + " " + std::string(text));
    };
    adjust.ScheduleEffectsRefresh = [this](std::chrono::milliseconds interval) {
      calls.push_back("refresh " + std::to_string(interval.count()));
    };
    modes = std::make_unique<TAdjustModes>(panels, pointer, mouse_timer, reset_window, adjust);

    TKeyRouterHooks hooks;
    hooks.TypingInTextBox = [this] { return typing; };
    hooks.ActionEnabled = [this](std::string_view name) { return !disabled.contains(std::string(name)); };
    hooks.RunAction = [this](std::string_view name) {
      calls.push_back(std::string(name));
      if (name == "actLeftPressed") modes->Arrow(TArrow::Left);
      if (name == "actRightPressed") modes->Arrow(TArrow::Right);
      if (name == "actUpPressed") modes->Arrow(TArrow::Up);
      if (name == "actDownPressed") modes->Arrow(TArrow::Down);
    };
    hooks.MasksPanelVisible = [this] { return masks; };
    hooks.ShowMasksPanel = [this] {
      calls.push_back("ShowMasksPanel");
      masks = true;
    };
    hooks.MasksAreDone = [this] {
      calls.push_back("MasksAreDone");
      masks = false;
    };
    hooks.MasksPanelKeyDown = [this](TKey) { calls.push_back("MasksPanelKeyDown"); };
    hooks.OKeyDown = [this] { calls.push_back("O"); };
    hooks.ShowHelp = [this](bool brushes) { calls.push_back(brushes ? "brush help" : "help"); };
    hooks.QKeyDown = [this] { calls.push_back("Q down"); };
    hooks.QKeyUp = [this] { calls.push_back("Q up"); };
    hooks.Pan = [this](TPanAction pan) { calls.push_back("Pan " + std::to_string(static_cast<int>(pan))); };
    router = std::make_unique<TKeyRouter>(state, *modes, release_timer, hooks);
  }

  static TKeyStroke Stroke(TKey key, std::uint8_t shift = ssNone, bool repeat = false) { return {key, shift, repeat}; }
  bool Press(TKey key, std::uint8_t shift = ssNone) { return router->Press(Stroke(key, shift)); }
  void Release(TKey key) { router->Release(Stroke(key)); }
  void Tap(TKey key) {
    Press(key);
    Release(key);
  }
  // Events stamped as an X server stamps them: the fake clock's time plus an offset.
  TKeyStroke Stamped(TKey key, bool flagged = false) const {
    TKeyStroke stroke{key, ssNone, flagged};
    stroke.time = static_cast<std::uint64_t>(kServerStart + time.Now().count());
    return stroke;
  }
  // A key held for `duration` as X11 delivers it: the press, then after the repeat delay one
  // release and press pair per repeat, both halves with one time stamp and Qt's repeat flag
  // on every `flaggedEvery`th pair only; the release stays with the test.
  void HoldAsX11(TKey key, std::chrono::milliseconds duration, int flaggedEvery = 15) {
    const std::chrono::milliseconds start = time.Now();
    router->Press(Stamped(key));
    time.Advance(kRepeatDelay);
    for (int pair = 1; time.Now() < start + duration; ++pair) {
      const bool flagged = pair % flaggedEvery == 0;
      router->Release(Stamped(key, flagged));
      router->Press(Stamped(key, flagged));
      time.Advance(kRepeatInterval);
    }
  }
  int Value(std::string_view slider) const { return panels.SliderValue(Slider(slider)); }
  void Set(std::string_view slider, int value) { panels.SliderMoved(Slider(slider), value); }

  TEditorState state;
  TParameterPanels panels{state, {}};
  FakePointer pointer;
  FakeTimerTime time;
  FakeUiTimer mouse_timer{time}, reset_window{time}, release_timer{time};
  std::unique_ptr<TAdjustModes> modes;
  std::unique_ptr<TKeyRouter> router;
  bool typing = false, masks = false;
  std::set<std::string> disabled;
  std::vector<std::string> calls, hud;
  static constexpr long long kServerStart = 5'000'000;
  static constexpr std::chrono::milliseconds kRepeatDelay{660}, kRepeatInterval{33};
};

TEST_F(KeyControl, BHeldAtTheLeftEdgeGoesToTheMinimumAndTheReleaseRestoresThePointer) {
  Set("gbrContrast", 100);
  EXPECT_FALSE(Press(TKey::B));
  EXPECT_TRUE(modes->ModeOn(amBrightness));
  EXPECT_TRUE(pointer.hidden);
  // The pointer stands where the values are: brightness 0 halfway, contrast 100 at a quarter height.
  EXPECT_EQ(pointer.at, (TAdjustPoint{800, 250}));
  EXPECT_TRUE(modes->MouseAdjustRunning());
  pointer.at = {0, 250};
  time.Advance(100ms);
  EXPECT_EQ(Value("gbrBrightness"), -256);
  EXPECT_EQ(Value("gbrContrast"), 100);
  Release(TKey::B);
  EXPECT_FALSE(pointer.hidden);
  EXPECT_EQ(pointer.at, (TAdjustPoint{5, 5}));
  EXPECT_FALSE(modes->ModeOn(amBrightness));
  EXPECT_FALSE(modes->MouseAdjustRunning());
}

TEST_F(KeyControl, ThePointerExampleAndAPointerThatCannotBeMoved) {
  EXPECT_EQ(SliderValueToCursorX(0, -256, 256, 1600), 800);
  EXPECT_EQ(SliderValueFromCursorX(1200, -256, 256, 1600), 128);
  EXPECT_EQ(SliderValueToCursorY(64, -64, 64, 1000), 0);
  EXPECT_EQ(SliderValueFromCursorY(1000, -64, 64, 1000), -64);
  EXPECT_EQ(SliderValueFromCursorX(5000, -256, 256, 1600), 256);  // clamped
  EXPECT_EQ(SliderValueFromCursorX(10, -256, 256, 0), std::nullopt);

  // Wayland: the values follow the movement from where the mode started, on the same scale.
  pointer.canMove = false;
  pointer.at = {100, 100};
  Press(TKey::B);
  pointer.at = {500, 100};
  time.Advance(100ms);
  EXPECT_EQ(Value("gbrBrightness"), 128);

  // A window of no size starts no mouse adjust.
  Release(TKey::B);
  pointer.width = 0;
  Press(TKey::L);
  EXPECT_TRUE(modes->ModeOn(amLights));
  EXPECT_FALSE(pointer.hidden);
  EXPECT_FALSE(modes->MouseAdjustRunning());
}

TEST_F(KeyControl, ArrowsStepTheOwnAndPairedSlidersAndTheFirstFreezesTheMouse) {
  Press(TKey::T);
  EXPECT_TRUE(Press(TKey::Up));
  EXPECT_EQ(Value("gbrTint"), 10);
  EXPECT_EQ(hud.back(), "Tint 10");
  EXPECT_EQ(calls.back(), "refresh 20");
  Press(TKey::Down);
  Press(TKey::Down);
  EXPECT_EQ(Value("gbrTint"), -10);
  EXPECT_TRUE(modes->ModeOn(amTemperature));  // the arrows are shortcuts: the mode goes on
  EXPECT_FALSE(modes->SettingsMouseChangeAllowed());
  // Frozen: the pointer moves, the values stay.
  pointer.at = {0, 0};
  time.Advance(300ms);
  EXPECT_EQ(Value("gbrTemperature"), 0);
  Release(TKey::T);

  Set("gbrLights", 62);
  Press(TKey::L);
  Press(TKey::Right);
  EXPECT_EQ(Value("gbrLights"), 64);
  EXPECT_EQ(hud.back(), "Lights 64");
  Release(TKey::L);

  Press(TKey::D);
  Press(TKey::Right);
  EXPECT_EQ(hud.back(), "Desaturation Average");
  Press(TKey::Left);
  EXPECT_EQ(hud.back(), "Desaturation None");
  EXPECT_FALSE(pointer.hidden);  // the desaturation has no mouse part
}

TEST_F(KeyControl, DoubleTapsResetTheirSlider) {
  // L twice: lights back to 0.
  Set("gbrLights", 30);
  Tap(TKey::L);
  EXPECT_TRUE(modes->ResetArmed(amLights));
  Tap(TKey::L);
  EXPECT_EQ(Value("gbrLights"), 0);

  // L once and more than a second: nothing.
  time.Advance(1100ms);
  Set("gbrLights", 30);
  Tap(TKey::L);
  time.Advance(1100ms);
  EXPECT_FALSE(modes->ResetArmed(amLights));
  Tap(TKey::E);
  EXPECT_EQ(Value("gbrLights"), 30);

  // B, then R: the reset action runs on the press, brightness goes to 0 on the release.
  Set("gbrBrightness", 100);
  Tap(TKey::B);
  EXPECT_TRUE(Press(TKey::R));
  EXPECT_EQ(calls.back(), "actReset");
  EXPECT_EQ(Value("gbrBrightness"), 100);
  Release(TKey::R);
  EXPECT_EQ(Value("gbrBrightness"), 0);

  // D twice: no desaturation.
  time.Advance(1100ms);
  panels.NextDesaturationType();
  Tap(TKey::D);
  Tap(TKey::D);
  EXPECT_EQ(panels.State().DesaturationTypeIndex, 0);
}

TEST_F(KeyControl, X11RepeatsOfAHeldLetterKeepTheModeAndArmNoReset) {
  Set("gbrBrightness", 40);
  Press(TKey::B);
  for (int i = 0; i < 5; ++i) {
    router->Release(Stroke(TKey::B, ssNone, true));
    router->Press(Stroke(TKey::B, ssNone, true));
    time.Advance(30ms);
  }
  EXPECT_TRUE(modes->ModeOn(amBrightness));
  EXPECT_TRUE(pointer.hidden);
  EXPECT_TRUE(router->IsKeyDown(TKey::B));
  EXPECT_FALSE(modes->ResetArmed(amBrightness));
  Release(TKey::B);
  EXPECT_FALSE(router->IsKeyDown(TKey::B));
  EXPECT_EQ(Value("gbrBrightness"), 40);
}

TEST_F(KeyControl, AKeyHeldUnderX11StaysHeldThroughItsUnflaggedRepeats) {
  // B for two seconds: one mode, the pointer hidden throughout, no reset on the release.
  Set("gbrBrightness", 40);
  HoldAsX11(TKey::B, 2000ms);
  EXPECT_TRUE(modes->ModeOn(amBrightness));
  EXPECT_TRUE(pointer.hidden);
  EXPECT_EQ(pointer.restores, 0);
  EXPECT_FALSE(modes->ResetArmed(amBrightness));
  router->Release(Stamped(TKey::B));
  EXPECT_TRUE(router->IsKeyDown(TKey::B));  // the release waits for a press that may pair it
  time.Advance(kRepeatPairWindow);
  EXPECT_FALSE(router->IsKeyDown(TKey::B));
  EXPECT_FALSE(modes->ModeOn(amBrightness));
  EXPECT_EQ(pointer.restores, 1);
  EXPECT_EQ(Value("gbrBrightness"), 40);

  // Q: the clipped view goes on and off once; Space zooms once.
  time.Advance(1100ms);
  calls.clear();
  HoldAsX11(TKey::Q, 1500ms);
  router->Release(Stamped(TKey::Q));
  time.Advance(kRepeatPairWindow);
  HoldAsX11(TKey::Space, 1500ms, 2);
  router->Release(Stamped(TKey::Space));
  time.Advance(kRepeatPairWindow);
  EXPECT_EQ(calls, (std::vector<std::string>{"Q down", "Q up", "actPhotosMagnifyChange"}));
}

TEST_F(KeyControl, AWaitingReleaseCountsForTapsOtherKeysAndFocusLoss) {
  // A quick double tap of L (80 ms between the release and the next press) resets.
  Set("gbrLights", 30);
  for (int tap = 0; tap < 2; ++tap) {
    router->Press(Stamped(TKey::L));
    time.Advance(60ms);
    router->Release(Stamped(TKey::L));
    time.Advance(80ms);
  }
  EXPECT_EQ(Value("gbrLights"), 0);

  // A press stamped after the window is a new press even when the timer has not run yet.
  time.Advance(1100ms);
  pointer.restores = 0;
  router->Press(Stamped(TKey::B));
  router->Release(Stamped(TKey::B));
  TKeyStroke late = Stamped(TKey::B);
  late.time += kRepeatPairWindow.count() + 1;
  router->Press(late);
  EXPECT_EQ(pointer.restores, 1);
  EXPECT_TRUE(pointer.hidden);

  // Another key's press lets the waiting release count first, in order.
  router->Release(Stamped(TKey::B));
  router->Press(Stamped(TKey::E));
  EXPECT_FALSE(modes->ModeOn(amBrightness));
  EXPECT_TRUE(modes->ResetArmed(amBrightness));
  router->Release(Stamped(TKey::E));
  time.Advance(kRepeatPairWindow);

  // A release Qt flagged as a repeat with no press after it: the key went up all the same.
  router->Press(Stroke(TKey::V));
  router->Release(Stroke(TKey::V, ssNone, true));
  EXPECT_TRUE(router->IsKeyDown(TKey::V));
  time.Advance(kRepeatPairWindow);
  EXPECT_FALSE(router->IsKeyDown(TKey::V));
  EXPECT_FALSE(modes->ModeOn(amVibrance));

  // Losing the focus lets a waiting release count.
  calls.clear();
  router->Press(Stamped(TKey::Q));
  router->Release(Stamped(TKey::Q));
  router->FocusLost();
  EXPECT_EQ(calls, (std::vector<std::string>{"Q down", "Q up"}));
}

TEST_F(KeyControl, TheMasksPanelTheKeypadTypingAndFocusLoss) {
  // E with the masks panel hidden: nothing at all.
  Tap(TKey::E);
  EXPECT_TRUE(calls.empty());

  // Shift alone opens the masks panel and closes it again.
  Press(TKey::Shift);
  Release(TKey::Shift);
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowMasksPanel", "MasksAreDone"}));

  // The keypad pans in 1:1 zoom only, and never steps the sliders.
  calls.clear();
  Press(TKey::Keypad8);
  state.PhotoZoomedIn = true;
  Press(TKey::Keypad8);
  Press(TKey::Keypad2);
  EXPECT_EQ(calls, (std::vector<std::string>{"Pan 0", "Pan 1"}));

  // A disabled shortcut (a digit while an edit box has the focus) is the box's.
  calls.clear();
  disabled.insert("actUsePreset3");
  EXPECT_FALSE(Press(Digit(3)));
  EXPECT_TRUE(calls.empty());

  // Keys typed into a metadata box reach nothing.
  typing = true;
  EXPECT_FALSE(Press(TKey::R));
  Press(TKey::O);
  EXPECT_FALSE(router->IsKeyDown(TKey::R));
  EXPECT_TRUE(calls.empty());
  typing = false;

  // Losing the focus ends a mode and its hidden pointer.
  Press(TKey::V);
  ASSERT_TRUE(pointer.hidden);
  router->FocusLost();
  EXPECT_FALSE(pointer.hidden);
  EXPECT_FALSE(modes->ModeOn(amVibrance));
  EXPECT_FALSE(modes->MouseAdjustRunning());
  EXPECT_FALSE(router->IsKeyDown(TKey::V));
}

TEST_F(KeyControl, APreviewRunSwallowsTheViewKeysButNotTheHelpOrTheFilmRoll) {
  state.ThreadRunning = true;
  for (TKey key : {TKey::O, TKey::G, TKey::Q, TKey::F1, TKey::F}) Tap(key);
  EXPECT_EQ(calls, (std::vector<std::string>{"help", "actShowThumbnails"}));
  // Their repeats do nothing more; with the masks panel shown F1 is the brushes' help.
  calls.clear();
  router->Press(Stroke(TKey::F, ssNone, true));
  masks = true;
  Tap(TKey::F1);
  EXPECT_EQ(calls, (std::vector<std::string>{"brush help", "MasksPanelKeyDown"}));
}

TEST_F(KeyControl, RepeatsRunOnlyTheShortcutsThatStep) {
  Press(TKey::B);
  router->Press(Stroke(TKey::Right, ssNone, true));
  EXPECT_EQ(Value("gbrBrightness"), 10);
  calls.clear();
  EXPECT_TRUE(router->Press(Stroke(TKey::Space, ssNone, true)));
  EXPECT_TRUE(router->Press(Stroke(TKey::A, ssNone, true)));
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace quintaro
