/*
 * Tests a panel of adjustment controls from three sides: the arithmetic between slider values and
 * the percentages shown beside them, the panels object that keeps sliders, edit boxes, switches
 * and pickers in step with a parameter record, and the layout of the column the panels sit in. The
 * panel tests share a fixture whose callbacks write each trigger as a string into one event list.
 * A test drives the panels, then compares the list with the exact sequence it expects, so the
 * order of triggers counts as well as their number. Taking the list empties it, which separates
 * one step's events from the next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/controls/parameter_panels.h"
#include "editor/controls/settings_column.h"
#include "editor/controls/slider_percent.h"
#include "platform/log.h"

namespace quintaro {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

// The name must be one that SliderIndex finds, because the result is dereferenced without a check.
int Slider(std::string_view name) { return *SliderIndex(name); }

TEST(SliderPercent, ShowsAndTakesPercentagesOfTheRangeEnds) {
  struct Case {
    // Negative values are measured against min and positive ones against max, so -100 in -200..200
    // shows -50.
    int min, max;
    TSliderScale scale;
    int value, shown;
  };
  // Percentages are rounded to whole numbers: 128 of 255 is 50.2 and shows 50, 4 of 64 is 6.25 and
  // shows 6, 1 of 256 is 0.39 and shows 0. With ssDegrees the value is shown as it is.
  const Case shown[] = {
      {-200, 200, ssPercent, -100, -50}, {0, 255, ssPercent, 128, 50},   {0, 255, ssPercent, 255, 100},
      {0, 64, ssPercent, 4, 6},          {0, 360, ssDegrees, 7, 7},      {-256, 256, ssPercent, 1, 0},
      {0, 64, ssPercent, 32, 50},        {-255, 255, ssPercent, -255, -100},
  };
  for (const Case& c : shown) EXPECT_EQ(SliderPercent(c.value, c.min, c.max, c.scale), c.shown) << c.value;

  struct Typed {
    const char* text;
    int min, max;
    TSliderScale scale;
    std::optional<int> value;
  };
  // Numbers beyond the range are clamped to its ends, and text that is no whole number gives
  // nullopt. The large inputs also guard the arithmetic: 10000000 times 255 does not fit in a
  // 32-bit int, and the 23-digit number does not fit in 64 bits. Typing 7 for 0..64 means 4.48,
  // which becomes 4.
  const Typed typed[] = {
      {"150", 0, 255, ssPercent, 255},       {"7", 0, 360, ssDegrees, 7},
      {"7", 0, 64, ssPercent, 4},            {"-", -200, 200, ssPercent, std::nullopt},
      {"-5", -200, 200, ssPercent, -10},     {"-50", -200, 200, ssPercent, -100},
      {"10000000", 0, 255, ssPercent, 255},  {"-10000000", -200, 200, ssPercent, -200},
      {"99999999999999999999999", 0, 100, ssPercent, 100},
      {"", 0, 100, ssPercent, std::nullopt}, {"1e3", 0, 100, ssPercent, std::nullopt},
      {" 12 ", 0, 100, ssPercent, 12},       {"-3", 0, 100, ssPercent, 0},
  };
  for (const Typed& t : typed) EXPECT_EQ(PercentToSlider(t.text, t.min, t.max, t.scale), t.value) << t.text;

  EXPECT_EQ(NormalisedEditText(""), "0");
  EXPECT_EQ(NormalisedEditText("-"), "0");
  EXPECT_EQ(NormalisedEditText("007"), "7");
  EXPECT_EQ(NormalisedEditText("-12"), "-12");
  // Besides digits and the minus sign, the control characters for backspace, tab and enter must
  // pass. A typed space is refused although PercentToSlider tolerates spaces around a number, and
  // so is a digit from another script (U+0663).
  for (char32_t c : {U'0', U'9', U'-', U'\b', U'\t', U'\r'}) EXPECT_TRUE(EditBoxAcceptsCharacter(c));
  for (char32_t c : {U'a', U'+', U'.', U' ', U'e', U'\u0663'}) EXPECT_FALSE(EditBoxAcceptsCharacter(c));
}

// The panels with their triggers recorded.
class Panels : public testing::Test {
 protected:
  // Members are built in declaration order, so editor_ must stay declared before panels_, which
  // receives it. events_ comes after panels_, so no trigger may fire while panels_ is being
  // constructed.
  Panels() : panels_(editor_, Triggers()) {
    panels_.SetObserver([this](TControlKind kind, int index) {
      shown_.push_back({kind, index});
      if (throw_on_show_) throw std::runtime_error("the view failed");
    });
  }

  TPanelTriggers Triggers() {
    TPanelTriggers t;
    // The text records whether the filling flag was set at the moment of the change, which lets
    // tests tell a user's move from a programmatic fill.
    t.SliderChanged = [this] { Event(editor_.bControlPanelBeingUpdated ? "changed while filling" : "changed"); };
    t.DetailedChange = [this] { Event("detailed"); };
    t.SliderChangeFinished = [this] { Event("finished"); };
    t.SliderResetByDoubleClick = [this] { Event("double-click refresh"); };
    t.ScheduleEffectsRefresh = [this](std::chrono::milliseconds ms) { Event("refresh " + std::to_string(ms.count())); };
    t.ScheduleEffectsRefreshSoon = [this] { Event("refresh soon"); };
    t.EndBrushMode = [this] { Event("end brush mode"); };
    t.FinishEditing = [this] { Event("finish editing"); };
    t.EnableTypingShortcuts = [this](bool on) { Event(on ? "shortcuts on" : "shortcuts off"); };
    t.RefreshCurvesEditor = [this] { Event("curves"); };
    return t;
  }
  void Event(const std::string& e) { events_.push_back(e); }
  // Swapping leaves events_ empty, so each expectation sees just what happened since the previous
  // Take.
  Events Take() {
    Events taken;
    taken.swap(events_);
    shown_.clear();
    return taken;
  }

  TEditorState editor_;
  TParameterPanels panels_;
  Events events_;
  std::vector<std::pair<TControlKind, int>> shown_;
  bool throw_on_show_ = false;
};

TEST_F(Panels, SlidersAndTheirEditBoxesFollowEachOther) {
  const int contrast = Slider("gbrContrast");
  panels_.SliderMoved(contrast, -100);
  EXPECT_EQ(panels_.EditText(contrast), "-50");
  EXPECT_EQ(Take(), (Events{"changed"}));
  // Neither of these moves is checked through events; the Take further down discards what they
  // recorded before the typing starts.
  panels_.SliderMoved(contrast, -100);  // the same value is no change
  panels_.SliderMoved(contrast, 900);   // clamped
  EXPECT_EQ(panels_.SliderValue(contrast), 200);
  EXPECT_EQ(panels_.EditText(contrast), "100");

  // Typing "-50" into the box of a -200..200 slider.
  Take();
  panels_.EditBoxEntered();
  // Each call stands for one keystroke. "-" is no number yet and fires nothing, "-5" moves the
  // slider to -10 and "-50" to -100, hence two pairs of events below.
  for (const char* text : {"-", "-5", "-50"}) panels_.EditTextChanged(contrast, text);
  EXPECT_EQ(panels_.SliderValue(contrast), -100);
  EXPECT_EQ(panels_.EditText(contrast), "-50");
  // A typed value is a finished change, even with NoEffectsWhileChanging on.
  EXPECT_EQ(Take(), (Events{"shortcuts off", "changed", "finished", "changed", "finished"}));

  // Typing into 0..64: 7 sets 4, which shows 6.
  const int sharpen = Slider("gbrSharpen");
  // The box does not keep what was typed: it is rewritten with the percentage of the value the
  // slider could actually take.
  panels_.EditTextChanged(sharpen, "7");
  EXPECT_EQ(panels_.SliderValue(sharpen), 4);
  EXPECT_EQ(panels_.EditText(sharpen), "6");
  panels_.EditTextChanged(sharpen, "150");
  EXPECT_EQ(panels_.SliderValue(sharpen), 64);
  EXPECT_EQ(panels_.EditText(sharpen), "100");

  // Text that is no integer leaves the slider; leaving the box makes it 0.
  Take();
  panels_.EditTextChanged(sharpen, "");
  EXPECT_EQ(panels_.SliderValue(sharpen), 64);
  EXPECT_EQ(panels_.EditText(sharpen), "");
  EXPECT_TRUE(panels_.EditFieldFocused());
  // Leaving turns the empty text into "0", which moves the slider from 64 to 0 and so counts as a
  // finished change. The shortcuts come back before that change is reported.
  panels_.EditBoxLeft(sharpen);
  EXPECT_EQ(panels_.SliderValue(sharpen), 0);
  EXPECT_EQ(panels_.EditText(sharpen), "0");
  EXPECT_FALSE(panels_.EditFieldFocused());
  EXPECT_EQ(Take(), (Events{"shortcuts on", "changed", "finished"}));
  // A geometry box keeps its text and only turns the shortcuts back on.
  panels_.EditBoxEntered();
  panels_.EditBoxLeft(std::nullopt);
  EXPECT_EQ(Take(), (Events{"shortcuts off", "shortcuts on"}));

  // The hue boxes take degrees.
  panels_.EditTextChanged(Slider("gbrLightsHue"), "7");
  EXPECT_EQ(panels_.SliderValue(Slider("gbrLightsHue")), 7);
  // Both guards must be down again once the slider and box have updated each other.
  EXPECT_FALSE(panels_.EditUpdateInProgress());
  EXPECT_FALSE(panels_.SlidersUpdateInProgress());
}

TEST_F(Panels, DoubleClickResetsAndRefreshesEvenAtZero) {
  const int glow = Slider("gbrGlow");
  panels_.SliderMoved(glow, 100);
  Take();
  panels_.SliderDoubleClicked(glow);
  EXPECT_EQ(panels_.SliderValue(glow), 0);
  EXPECT_EQ(panels_.EditText(glow), "0");
  EXPECT_EQ(Take(), (Events{"end brush mode", "changed", "double-click refresh"}));
  // The slider is already at 0, so "changed" is missing, but the brush mode still ends and the
  // refresh still runs.
  panels_.SliderDoubleClicked(glow);
  EXPECT_EQ(Take(), (Events{"end brush mode", "double-click refresh"}));
  // Every parameter slider resets to 0.
  for (int i = 0; i < kParameterSliderCount; ++i) {
    // Moving to the maximum first gives the double click something to undo.
    panels_.SliderMoved(i, kSliders[static_cast<std::size_t>(i)].max);
    panels_.SliderDoubleClicked(i);
    EXPECT_EQ(panels_.SliderValue(i), 0) << kSliders[static_cast<std::size_t>(i)].name;
  }
}

TEST_F(Panels, PouringARecordFillsTheControlsWithoutRefreshingAndAlwaysEnds) {
  TLomoProcessorParamsV2 record = ZeroParams();
  record.Brightness = 128;
  record.Saturation = 50;
  record.ApplyFilm = 1;
  panels_.ParamsToControls(record);
  EXPECT_EQ(panels_.EditText(Slider("gbrBrightness")), "50");
  EXPECT_TRUE(panels_.State().Checks[*CheckIndex("chkFilm")]);
  EXPECT_FALSE(editor_.bControlPanelBeingUpdated);
  // Two sliders differ from their starting 0, brightness and saturation, so there are two changes.
  // The ticked film check adds no "detailed" event, and the curves are refreshed once at the end.
  EXPECT_EQ(Take(), (Events{"changed while filling", "changed while filling", "curves"}));
  // Reading back returns the slider's raw 128, not the 50 shown in its box.
  EXPECT_EQ(panels_.ControlsToParams().Brightness, 128);

  // A failure inside clears the flag all the same.
  throw_on_show_ = true;
  // Going from 128 to 0 makes a control change, so the observer is called and throws in the middle
  // of the fill.
  record.Brightness = 0;
  EXPECT_THROW(panels_.ParamsToControls(record), std::runtime_error);
  EXPECT_FALSE(editor_.bControlPanelBeingUpdated);
  throw_on_show_ = false;

  // A desaturation style outside the table shows None and is logged.
  std::vector<std::string> log;
  // The sink refers to the local log vector, so it is replaced before the checks; a failing ASSERT
  // returns early and must not leave it installed.
  SetLogSink([&](const std::string& line) { log.push_back(line); });
  record.DesaturationType = 200;
  panels_.ParamsToControls(record);
  SetLogSink({});
  EXPECT_EQ(panels_.State().DesaturationTypeIndex, 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("200"), std::string::npos);
}

TEST_F(Panels, ResettingAllRunsEachGroupsResetWhileFilling) {
  // A moved slider and a chosen scratch type give the reset something to undo. Only the slider
  // accounts for the single "changed while filling" below.
  panels_.SliderMoved(Slider("gbrTint"), 30);
  panels_.ChooseScratchType(9);
  Take();
  bool fillingDuringReset = false;
  // This replaces the fixture's observer. The flag is assigned on each call, so it tells the state
  // at the last notification.
  panels_.SetObserver([&](TControlKind, int) { fillingDuringReset = editor_.bControlPanelBeingUpdated; });
  panels_.ResetAllPanels();
  EXPECT_TRUE(fillingDuringReset);
  EXPECT_FALSE(editor_.bControlPanelBeingUpdated);
  EXPECT_EQ(panels_.ControlsToParams(), ZeroParams());
  // Seven resets at 20 ms, the curves last and soon.
  EXPECT_EQ(Take(), (Events{"changed while filling", "refresh 20", "refresh 20", "refresh 20", "refresh 20",
                            "refresh 20", "refresh 20", "refresh 20", "curves", "refresh soon"}));
}

TEST_F(Panels, ClicksOnSwitchesChecksRadiosAndShapes) {
  panels_.SwitchClicked(pgColors, false);
  panels_.CheckClicked(*CheckIndex("chkGhost"), true);
  // Clicking the label toggles the check just as clicking the box would, and the ticked check is
  // stored as 32 rather than 1.
  panels_.CheckLabelClicked(*CheckIndex("chkSoftenBrushNoise"));
  panels_.LayerBaseImageChosen(lisFinal);
  panels_.LayerBlendItemChosen(3);
  panels_.LayerBlendItemChosen(3);  // no change, no event
  EXPECT_EQ(Take(), (Events{"detailed", "detailed", "detailed", "detailed", "detailed"}));
  const TLomoProcessorParamsV2 r = panels_.ControlsToParams();
  EXPECT_TRUE(r.ApplyGhost);
  EXPECT_EQ(r.SoftenBrushNoise, 32);
  EXPECT_EQ(r.LayerParams.LayerBaseImageSource, lisFinal);
  EXPECT_EQ(r.LayerParams.LayerBlendMode, ielMul);
  EXPECT_FALSE(panels_.State().Switches[pgColors]);

  // A shape pressed twice is grey again.
  const int blue = 4;
  // Shape 4 maps to pclBlue. The second press takes that colour out again and leaves the set
  // empty, which is 0.
  panels_.PopupShapePressed(blue);
  EXPECT_TRUE(HasPopColor(panels_.State().PopupColors, pclBlue));
  panels_.PopupShapePressed(blue);
  EXPECT_EQ(panels_.State().PopupColors, 0);
  EXPECT_EQ(Take(), (Events{"finish editing", "refresh 20", "finish editing", "refresh 20"}));
}

TEST_F(Panels, PickersEndTheEditStepAndRefresh) {
  panels_.NextFlashPosition(kRedFlash);
  panels_.PriorFlashPosition(kRedFlash);
  panels_.PriorFlashPosition(kVioletFlash);  // the violet prior refreshes soon
  EXPECT_EQ(Take(), (Events{"finish editing", "refresh 20", "finish editing", "refresh 20", "finish editing",
                            "refresh soon"}));
  EXPECT_EQ(panels_.State().FlashPositions[kRedFlash], 1);

  // A record's position 0 becomes 1 with either button.
  TLomoProcessorParamsV2 record = ZeroParams();
  record.GreenFlashParms.position = 0;
  record.BlueFlashParms.position = 0;
  panels_.ParamsToControls(record);
  // Filling keeps the record's 0 as it is; the correction to 1 happens when a button is pressed.
  EXPECT_EQ(panels_.State().FlashPositions[4], 0);
  panels_.PriorFlashPosition(4);
  panels_.NextFlashPosition(5);
  EXPECT_EQ(panels_.State().FlashPositions[4], 1);
  EXPECT_EQ(panels_.State().FlashPositions[5], 1);

  // The pickers stop at their ends instead of wrapping: prior at 0 stays at 0, and next at 50
  // stays at 50.
  panels_.PriorScratchType();
  EXPECT_EQ(panels_.State().ScratchTypeIndex, 0);
  panels_.ChooseScratchType(50);
  panels_.NextScratchType();
  EXPECT_EQ(panels_.State().ScratchTypeIndex, 50);
  panels_.ChooseScratchType(8);  // "Scratches" - "8": the engine draws it as dirt
  EXPECT_EQ(panels_.ControlsToParams().ScratchesDustDirtIndex, 8);
  panels_.ResetScratchType();
  EXPECT_EQ(panels_.State().ScratchTypeIndex, 0);

  panels_.NextDesaturationType();
  EXPECT_EQ(panels_.ControlsToParams().DesaturationType, dtAverage);
  panels_.ResetDesaturationType();
  panels_.PriorDesaturationType();
  EXPECT_EQ(panels_.State().DesaturationTypeIndex, 0);
}

TEST(SettingsColumn, StacksThePanelsAndSizesMetadataAndTemplatesByTheWindow) {
  TColumnLayoutInput in;
  in.headerHeights.fill(20);
  in.contentHeights.fill(100);
  in.windowHeight = 1000;
  TColumnLayout out = LayoutSettingsPanels(in);
  // Each closed panel takes its 20 header plus a gap of 4, so the tenth header starts at 9 * 24 =
  // 216 and the column ends at 240.
  EXPECT_EQ(out.headerTops[0], 0);
  EXPECT_EQ(out.headerTops[1], 24);
  EXPECT_EQ(out.headerTops[9], 216);
  EXPECT_EQ(out.total, 240);

  in.contentVisible[pgColors] = true;
  in.contentVisible[kMetadataPanel] = true;
  out = LayoutSettingsPanels(in);
  // Open content begins 24 below its own header: 24 + 24 = 48. The next header follows after 100
  // of content and the gap, at 152.
  EXPECT_EQ(out.contentTops[pgColors], 48);
  EXPECT_EQ(out.headerTops[pgCurves], 152);
  // Metadata alone: window height - its top - the templates header - 154.
  const int metadataTop = out.contentTops[kMetadataPanel];
  // Nine headers and the open colours content (100 + 4) lie above, giving 320, so the metadata
  // height becomes 1000 - 320 - 20 - 154 = 506 and the 100 passed in is not used.
  EXPECT_EQ(metadataTop, 24 * 9 + 104);
  EXPECT_EQ(out.contentHeights[kMetadataPanel], 1000 - metadataTop - 20 - 154);
  // With the templates too: 241, and the templates at least 200.
  in.contentVisible[kTemplatesPanel] = true;
  // The templates content starts at 320 + 241 + 4 + 24 = 589. A window of 700 would leave 700 -
  // 589 - 150 = -39, so the minimum of 200 applies; a window of 2000 leaves 1261.
  in.windowHeight = 700;
  out = LayoutSettingsPanels(in);
  EXPECT_EQ(out.contentHeights[kMetadataPanel], 241);
  EXPECT_EQ(out.contentHeights[kTemplatesPanel], 200);
  in.windowHeight = 2000;
  out = LayoutSettingsPanels(in);
  EXPECT_EQ(out.contentHeights[kTemplatesPanel], 2000 - out.contentTops[kTemplatesPanel] - 150);
  EXPECT_EQ(out.total, out.contentTops[kTemplatesPanel] + out.contentHeights[kTemplatesPanel] + 4);

  // The scroll target depends on the panel: its header for colours, its content for the layer
  // panel, and none for basics.
  EXPECT_EQ(ScrollTopAfterShowing(pgColors, out), out.headerTops[pgColors]);
  EXPECT_EQ(ScrollTopAfterShowing(pgLayer, out), out.contentTops[pgLayer]);
  EXPECT_EQ(ScrollTopAfterShowing(pgBasics, out), std::nullopt);
  // The position is the negated scroll offset, limited to what overflows the view: 1000 - 600
  // allows at most 400, and a column shorter than the view stays at 0.
  EXPECT_EQ(ColumnPositionFor(300, 1000, 600), -300);
  EXPECT_EQ(ColumnPositionFor(900, 1000, 600), -400);
  EXPECT_EQ(ColumnPositionFor(300, 500, 600), 0);
}

TEST(SettingsColumn, EnterLeavesTheFocusOnTheLastShownPanelsSlider) {
  std::array<bool, kColumnPanelCount> shown{};
  EXPECT_EQ(FinishEditingSlider(shown), std::nullopt);
  shown[pgColors] = shown[pgLomoEffects] = true;
  EXPECT_EQ(FinishEditingSlider(shown), Slider("gbrRedFlashAlpha"));
  shown[pgNoise] = true;
  EXPECT_EQ(FinishEditingSlider(shown), Slider("gbrGlow"));
  // The array is cleared first, since pgNoise would otherwise still be set and take part in the
  // choice.
  shown = {};
  shown[pgBasics] = shown[pgCurves] = true;
  EXPECT_EQ(FinishEditingSlider(shown), Slider("gbrTemperature"));
}

}  // namespace
}  // namespace quintaro
