/*
 * Checks the editor's mouse tools without a window: the white balance search, the tone and colour
 * pickers, and the stepping and routing of the mouse wheel. The picker tests drive a real TPickers
 * whose hooks read and write the fixture, so a test sets a fixture member, sends a mouse event,
 * then looks at the curve, the picked balance or the list of calls. Press, move and click act on
 * one shared pick, so their order matters. The slider test runs on fake time that it advances by
 * hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "editor/controls/mouse_wheel.h"
#include "editor/controls/pickers.h"
#include "editor/controls/white_balance.h"
#include "engine/colour/temperature_tint.h"
#include "tests/editor/fake_ui_timer.h"

namespace quintaro {
namespace {

using namespace std::chrono_literals;

// The colour comes in by value and the change writes into these copies, so a caller can try many
// pairs on one colour. The result is the distance from grey: 0 when the channels are equal, 255 at
// most.
int Spread(std::uint8_t r, std::uint8_t g, std::uint8_t b, int temperature, int tint) {
  RGBTemperatureAndTintChange(r, g, b, temperature, tint);
  return std::max({r, g, b}) - std::min({r, g, b});
}

TEST(WhiteBalanceFromColor, GreyStaysWarmCoolsAndNoNearbyPairDoesBetter) {
  EXPECT_EQ(WhiteBalanceFromColor(128, 128, 128), (TWhiteBalance{0, 0}));
  EXPECT_EQ(WhiteBalanceFromColor(0, 0, 0), (TWhiteBalance{0, 0}));
  // The two colours mirror each other, red and blue swapped, so the temperatures that bring them
  // to grey must have opposite signs.
  EXPECT_LT(WhiteBalanceFromColor(200, 150, 100).Temperature, 0);
  EXPECT_GT(WhiteBalanceFromColor(100, 150, 200).Temperature, 0);

  struct Colour {
    std::uint8_t r, g, b;
  };
  for (const Colour c : {Colour{200, 150, 100}, Colour{100, 150, 200}, Colour{120, 90, 140}, Colour{90, 160, 90},
                         Colour{250, 240, 10}}) {
    const TWhiteBalance pick = WhiteBalanceFromColor(c.r, c.g, c.b);
    const int picked = Spread(c.r, c.g, c.b, pick.Temperature, pick.Tint);
    // Every pair of the coarse grid, and every pair round the pick, is no better.
    for (int n = -170; n <= 170; n += 10)
      for (int t = -170; t <= 170; t += 10) ASSERT_GE(Spread(c.r, c.g, c.b, t, n), picked) << t << " " << n;
    // No spread exceeds 255, so the first pair tried replaces it. The square of 7 by 7 pairs
    // includes the pick itself, so best differs from picked only when a close neighbour does
    // better.
    int best = 255;
    for (int n = pick.Tint - 3; n <= pick.Tint + 3; ++n)
      for (int t = pick.Temperature - 3; t <= pick.Temperature + 3; ++t)
        best = std::min(best, Spread(c.r, c.g, c.b, t, n));
    EXPECT_EQ(picked, best);
    // A pick of {0, 0} must not pass for a coloured sample: 200, 150, 100 starts with a spread of
    // 100 and has to end below it.
    EXPECT_LT(picked, std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}));
  }
}

// The tone curve of the curves editor, as a list of points.
class FakeToneCurve : public TToneCurve {
 public:
  TCurvePoints TonePoints() const override { return points; }
  void AddTonePoint(TPoint point) override { points.push_back(point); }
  void MoveLastTonePoint(TPoint point) override { points.back() = point; }
  void ActivateToneCurve() override { active = true; }
  void Redraw() override { ++redraws; }

  TCurvePoints points = IdentityCurvePoints();
  bool active = false;
  int redraws = 0;
};

class Pickers : public testing::Test {
 protected:
  // The hooks capture the fixture and read its members when they are called, so a test can change
  // color, masks or aHeld between two events and the next event sees the new value.
  Pickers() {
    TPickerHooks hooks;
    hooks.MasksPanelVisible = [this] { return masks; };
    hooks.AKeyDown = [this] { return aHeld; };
    hooks.ScheduleEffectsRefresh = [this](std::chrono::milliseconds interval) {
      calls.push_back("refresh " + std::to_string(interval.count()));
    };
    hooks.ShowPicturesBeforeEffects = [this] { calls.push_back("before effects"); };
    hooks.SetPickerCursors = [this](bool color) { calls.push_back(color ? "color cursor" : "tone cursor"); };
    hooks.RestorePictureCursors = [this] { calls.push_back("cursors back"); };
    hooks.GreyColorPickerButton = [this] { calls.push_back("grey"); };
    hooks.ColorUnderMouse = [this](const TViewMouse&) { return color; };
    hooks.SetWhiteBalance = [this](TWhiteBalance balance) { picked = balance; };
    hooks.UseZoomMouseHandlers = [this](bool on) { zoomHandlers = on; };
    hooks.ToneCurve = [this]() -> TToneCurve* { return &curve; };
    pickers = std::make_unique<TPickers>(hooks);
  }

  // Clicks after a drag pass left as false, because the button is already up when the click
  // arrives.
  static TViewMouse At(int x, int y, bool left = true) {
    TViewMouse mouse;
    mouse.position = mouse.global = {x, y};
    mouse.left = left;
    return mouse;
  }

  FakeToneCurve curve;
  // This grey has tone 100 on the curve grid, which is why the picked points below start at (100,
  // 100).
  std::optional<TPickedColor> color = TPickedColor{128, 128, 128};
  std::optional<TWhiteBalance> picked;
  bool masks = false, aHeld = false, zoomHandlers = false;
  std::vector<std::string> calls;
  std::unique_ptr<TPickers> pickers;
};

TEST_F(Pickers, AToneAddsAPointThatFollowsTheDragAndTheClickEndsThePicker) {
  pickers->aPickTone();
  ASSERT_TRUE(pickers->TonePickerMode());
  EXPECT_TRUE(curve.active);
  EXPECT_TRUE(zoomHandlers);
  EXPECT_TRUE(pickers->MouseDown(At(300, 400)));
  // The point starts on the diagonal: tone 100 both in and out.
  EXPECT_EQ(curve.points.back(), (TPoint{100, 100}));
  EXPECT_TRUE(pickers->MouseMove(At(300, 350)));
  // Five pixels make one step and screen y grows downwards, so 50 pixels up raise the output from
  // 100 to 110.
  EXPECT_EQ(curve.points.back(), (TPoint{100, 110}));
  EXPECT_EQ(calls.back(), "refresh 1");
  // Four pixels are no step (toward zero); the grid's edges hold.
  pickers->MouseMove(At(296, 354));
  // The distance counts from the press at (300, 400), not from the last move: 46 pixels up give 9
  // steps, and 4 to the left give 0, where rounding down would give -1 and an input of 99.
  EXPECT_EQ(curve.points.back(), (TPoint{100, 109}));
  pickers->MouseMove(At(300 + 5 * 150, -2000));
  // 750 pixels right would be 150 steps, to 250, and 2400 up would be 480; both stop at 199.
  EXPECT_EQ(curve.points.back(), (TPoint{199, 199}));
  EXPECT_TRUE(pickers->Click(At(0, 0, false)));
  EXPECT_FALSE(pickers->TonePickerMode());
  EXPECT_FALSE(zoomHandlers);
  // Two identity points and the picked one: the drag moved that point and added no others.
  EXPECT_EQ(curve.points.size(), 3u);
  // A move of the mouse no longer drags anything.
  EXPECT_FALSE(pickers->MouseMove(At(10, 10)));
}

TEST_F(Pickers, AHeldKeepsTheTonePickerAndPicksStopAtEightPoints) {
  // Seven points leave room for exactly one more.
  curve.points = {{0, 0}, {20, 20}, {40, 40}, {60, 60}, {80, 80}, {120, 120}, {199, 199}};
  pickers->aPickTone();
  aHeld = true;
  pickers->MouseDown(At(10, 10));
  pickers->Click(At(10, 10, false));
  EXPECT_TRUE(pickers->TonePickerMode());
  EXPECT_EQ(curve.points.size(), 8u);
  // An eighth point is the last: the next press adds none and drags none.
  color = TPickedColor{10, 10, 10};
  pickers->MouseDown(At(10, 10));
  // Were the press to have grabbed a point, 510 pixels upwards would push its output to 199, so
  // the check of the last point below would notice.
  pickers->MouseMove(At(10, -500));
  EXPECT_EQ(curve.points.size(), 8u);
  EXPECT_EQ(curve.points.back(), (TPoint{100, 100}));
  // The key is read at the click, so letting go of A before the click is enough to end the picker.
  aHeld = false;
  pickers->Click(At(10, 10, false));
  EXPECT_FALSE(pickers->TonePickerMode());
  // With eight points the picker does not start.
  pickers->aPickTone();
  EXPECT_FALSE(pickers->TonePickerMode());
}

TEST_F(Pickers, TheColorPickerSetsWhiteBalanceAndEnds) {
  pickers->actColorPicker();
  ASSERT_TRUE(pickers->ColorPickerMode());
  EXPECT_EQ(calls, (std::vector<std::string>{"before effects", "color cursor"}));
  // Changed after the picker started: the colour that counts is the one under the mouse at the
  // click.
  color = TPickedColor{200, 150, 100};
  EXPECT_TRUE(pickers->Click(At(5, 5)));
  ASSERT_TRUE(picked);
  EXPECT_EQ(*picked, WhiteBalanceFromColor(200, 150, 100));
  EXPECT_FALSE(pickers->ColorPickerMode());
  EXPECT_EQ(calls.back(), "refresh 20");

  // W twice: the pictures come back with effects and nothing is picked.
  picked.reset();
  calls.clear();
  pickers->actColorPicker();
  pickers->actColorPicker();
  EXPECT_FALSE(picked);
  EXPECT_EQ(calls, (std::vector<std::string>{"before effects", "color cursor", "cursors back", "grey", "refresh 20"}));

  // Both on: the tone picker takes the press.
  pickers->actColorPicker();
  pickers->aPickTone();
  pickers->MouseDown(At(1, 1));
  EXPECT_FALSE(picked);
  EXPECT_EQ(curve.points.size(), 3u);

  // Nothing starts with the masks panel shown.
  TPickerHooks masksShown;
  // The remaining hooks stay empty, and calling an empty std::function throws, so a picker that
  // went ahead and used one would fail here.
  masksShown.MasksPanelVisible = [] { return true; };
  TPickers fresh(masksShown);
  fresh.actColorPicker();
  fresh.aPickTone();
  EXPECT_FALSE(fresh.ColorPickerMode());
  EXPECT_FALSE(fresh.TonePickerMode());
}

TEST(ToneOfColor, RoundsTheMeanOntoTheCurveGrid) {
  // Scaling 0-255 onto 0-199 puts 128 at 99.9, so cutting off the fraction instead of rounding
  // would give 99.
  EXPECT_EQ(ToneOfColor({128, 128, 128}), 100);
  EXPECT_EQ(ToneOfColor({0, 0, 0}), 0);
  EXPECT_EQ(ToneOfColor({255, 255, 255}), 199);
}

// --- the wheel ------------------------------------------------------------------------------

TEST(MouseWheel, NotchesBrushAndColumn) {
  // A notch is 120 units and the remainder is carried: 40 and 80 give nothing, the third 40
  // completes one notch, and -240 gives two the other way at once.
  TWheelNotches notches;
  EXPECT_EQ(notches.Add(40), 0);
  EXPECT_EQ(notches.Add(40), 0);
  EXPECT_EQ(notches.Add(40), 1);
  EXPECT_EQ(notches.Add(-240), -2);
  EXPECT_EQ(notches.Add(-100), 0);
  EXPECT_EQ(notches.Add(220), 1);

  // A 1000-pixel window: the brush never grows past 500, never shrinks below 3.
  int size = 498;
  for (int i = 0; i < 10; ++i) size = BrushSizeAfterNotch(size, true, 1000);
  EXPECT_EQ(size, 500);
  size = 5;
  for (int i = 0; i < 10; ++i) size = BrushSizeAfterNotch(size, false, 1000);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(BrushStrengthAfterNotch(253, true), 255);
  EXPECT_EQ(BrushStrengthAfterNotch(3, false), 1);

  // A column of 1000 seen through 600 runs from 0 down to 600 - 1000 = -400 in steps of 10, so
  // -395 stops at -400 instead of -405, and -5 stops at 0 instead of 5.
  EXPECT_EQ(ColumnPositionAfterNotch(0, false, 1000, 600), -10);
  EXPECT_EQ(ColumnPositionAfterNotch(-395, false, 1000, 600), -400);
  EXPECT_EQ(ColumnPositionAfterNotch(-400, false, 1000, 600), -400);
  EXPECT_EQ(ColumnPositionAfterNotch(-5, true, 1000, 600), 0);
  EXPECT_EQ(ColumnPositionAfterNotch(0, true, 1000, 600), 0);
  // A column shorter than its view has nothing to scroll; 600 - 500 would otherwise give a limit
  // of +100.
  EXPECT_EQ(ColumnPositionAfterNotch(0, false, 500, 600), 0);

  struct Case {
    TWheelSituation situation;
    TWheelTarget target;
  };
  // Rows with several flags set fix the precedence: focused templates beat the masks panel, the
  // masks panel beats the settings column, and a slider or grid beats the column it lies in.
  const Case cases[] = {
      {{.templatesFocused = true, .masksPanelVisible = true}, TWheelTarget::Nothing},
      {{.masksPanelVisible = true, .ctrl = true}, TWheelTarget::BrushStrength},
      {{.masksPanelVisible = true, .overSettingsColumn = true}, TWheelTarget::BrushSize},
      {{.overSettingsColumn = true, .overSteppableSlider = true}, TWheelTarget::Slider},
      {{.overSettingsColumn = true, .overMetadataGrid = true}, TWheelTarget::MetadataGrid},
      {{.overSettingsColumn = true}, TWheelTarget::SettingsColumn},
      {{.overSteppableSlider = true}, TWheelTarget::Nothing},
  };
  for (const Case& c : cases) EXPECT_EQ(WheelTarget(c.situation), c.target);
}

TEST(MouseWheel, ASliderTakesTheWheelHalfASecondAfterTheMouseRestedOnIt) {
  testing_support::FakeTimerTime time;
  testing_support::FakeUiTimer timer(time);
  std::optional<int> under = 3;
  TSliderRest rest(timer, [&] { return under; });
  rest.MouseMoveOver(3);
  time.Advance(400ms);
  // A further move over the same slider does not restart the wait: 400 ms and 100 ms add up to the
  // half second.
  rest.MouseMoveOver(3);
  EXPECT_FALSE(rest.Allowed());  // the column scrolls meanwhile
  time.Advance(100ms);
  EXPECT_TRUE(rest.Allowed());
  // Passing over another slider that the mouse has left when it is judged.
  rest.MouseMoveOver(4);
  // The slider is looked up again when the time is up, so one the mouse merely crossed never gets
  // the wheel.
  under = std::nullopt;
  time.Advance(500ms);
  EXPECT_FALSE(rest.Allowed());
}

}  // namespace
}  // namespace quintaro
