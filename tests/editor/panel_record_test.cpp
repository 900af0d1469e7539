/*
 * Checks the conversion both ways between the panels' state and the parameter record.
 * ControlsToParams builds a record from a TPanelState, with the group switches deciding which
 * groups get in; ParamsToControls pours a record back and leaves the switches, the rotation and
 * the crop proportion as they were. Because the record holds less than the state, the round trip
 * is checked on records, not on states. The last tests cover the group resets and the steps and
 * random picks of the effect pickers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "editor/controls/control_fields.h"
#include "editor/controls/effect_pickers.h"
#include "editor/controls/layer_blend_modes.h"
#include "editor/controls/panel_record.h"
#include "engine/params_fields.h"

namespace quintaro {
namespace {

// The name must be in the slider table, because the lookup's result is dereferenced as it comes.
int Slider(std::string_view name) { return *SliderIndex(name); }
int Check(std::string_view name) { return *CheckIndex(name); }

TPanelState ResetState() {
  TPanelState state;
  for (int g = 0; g < kPanelGroupCount; ++g) ResetGroup(static_cast<TPanelGroup>(g), state);
  return state;
}

// A panel state as a user could leave it: every control somewhere in its range.
TPanelState RandomState(std::mt19937& random) {
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  TPanelState s;
  for (bool& on : s.Switches) on = in(0, 3) != 0;
  // One slider in four is forced to 0 and one in six of the rest to its maximum, because the
  // effect flags and the popup depend on those ends, which an even draw over a wide range would
  // rarely hit.
  for (int i = 0; i < kSliderCount; ++i) {
    const TSliderRow& row = kSliders[static_cast<std::size_t>(i)];
    s.Sliders[static_cast<std::size_t>(i)] = in(0, 3) == 0 ? 0 : (in(0, 5) == 0 ? row.max : in(row.min, row.max));
  }
  for (bool& on : s.Checks) on = in(0, 1) != 0;
  s.PopupColors = static_cast<std::uint8_t>(in(0, kPopColorsMask));
  for (int& position : s.FlashPositions) position = in(0, kLastFlashPosition);
  s.ScratchTypeIndex = in(0, kLastScratchType);
  s.DesaturationTypeIndex = in(0, kDesaturationCount - 1);
  s.LayerBlendItem = in(0, static_cast<int>(kLayerBlendItems.size()) - 1);
  s.LayerBaseImage = in(0, 1) ? lisFinal : lisStart;
  // A T8PointsArray holds eight points, so a curve of nine or ten cannot get into the record
  // whole.
  for (TCurvePoints& curve : s.Curves) {
    curve.clear();
    const int n = in(0, 10);  // more than the record holds, too
    for (int p = 0; p < n; ++p) curve.push_back(TPoint{in(0, kCurveGridMax), in(0, kCurveGridMax)});
  }
  s.CropProportions = static_cast<TCropProportions>(in(cp10to15, cpCustom));
  return s;
}

// The record of the reset panels, field by field: all zero but these.
TEST(PanelRecord, ZeroParamsIsTheRecordOfTheResetPanels) {
  // Works by elimination: each field checked on its own marks its bytes in described, and whatever
  // stays unmarked must be zero. A new non-zero reset value without a check here fails with its
  // byte number.
  const TLomoProcessorParamsV2 zero = ZeroParams();
  const auto bytes = RecordBytes(zero);
  std::vector<bool> described(kRecordSizeV2, false);
  const auto expectInteger = [&](std::string_view path, int value) {
    const TFieldRef field = FieldRef(path);
    ASSERT_TRUE(field.Exists()) << path;
    EXPECT_EQ(ReadInteger(zero, field), value) << path;
    for (int b = 0; b < 4; ++b) described[static_cast<std::size_t>(field.offset + b)] = true;
  };
  expectInteger("PopupColorsTolerance", 30);
  for (const TFlashRow& flash : kFlashes) expectInteger(flash.position, 1);
  // ielXOR is the same 7 that the panels write for a custom crop while the layer is off, so the
  // reset record holds it although no layer is applied.
  EXPECT_EQ(zero.LayerParams.LayerBlendMode, ielXOR);
  described[400] = true;
  for (std::string_view curve : {"TonalCurvePoints", "RedCurvePoints", "GreenCurvePoints", "BlueCurvePoints"}) {
    const TFieldRef field = FieldRef(curve);
    T8PointsArray points;
    std::memcpy(&points, bytes.data() + field.offset, sizeof points);
    EXPECT_EQ(points, IdentityCurve()) << curve;
    for (int b = 0; b < 64; ++b) described[static_cast<std::size_t>(field.offset + b)] = true;
  }
  // Everything else, padding and the four other curves included, is zero.
  for (std::size_t b = 0; b < described.size(); ++b)
    if (!described[b]) {
      EXPECT_EQ(bytes[b], 0) << "byte " << b;
    }

  EXPECT_EQ(ControlsToParams(ResetState()), zero);
  EXPECT_EQ(ControlsToParams(TPanelState{}), zero);
  EXPECT_FALSE(ZeroParams() == NeutralParams());
}

// A record the panels built comes back byte for byte through the controls, whatever the
// controls showed before.
TEST(PanelRecord, RecordsOfThePanelsSurviveTheWayThroughTheControls) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 2000; ++round) {
    const TPanelState original = RandomState(random);
    const TLomoProcessorParamsV2 built = ControlsToParams(original);
    // Starting from another random state shows up any control that pouring fails to set, as its
    // old value would get into the rebuilt record.
    TPanelState other = RandomState(random);
    // What pouring leaves alone.
    other.Switches = original.Switches;
    other.Sliders[kRotationSlider] = original.Sliders[kRotationSlider];
    other.CropProportions = original.CropProportions;
    ParamsToControls(built, other);
    const TLomoProcessorParamsV2 rebuilt = ControlsToParams(other);
    // memcmp compares padding bytes too, so they must come out the same from both builds.
    ASSERT_EQ(std::memcmp(&rebuilt, &built, sizeof built), 0) << "round " << round;
  }
}

// Each case gets its own reset state and reset record, so the cases do not depend on their order.
// SCOPED_TRACE puts the case's name into the failure message.
TEST(PanelRecord, PanelCases) {
  struct Case {
    const char* name;
    std::function<void(TPanelState&, TLomoProcessorParamsV2&)> check;
  };
  const std::vector<Case> cases{
      {"a switched-off group keeps its sliders and drops its effect",
       [](TPanelState& s, TLomoProcessorParamsV2&) {
         s.Sliders[Slider("gbrColorBalanceRed")] = 40;
         s.Switches[pgColors] = false;
         TLomoProcessorParamsV2 r = ControlsToParams(s);
         EXPECT_EQ(r.RGBIntensityParams.Red, 0);
         EXPECT_FALSE(r.ApplyRGBIntensity);
         EXPECT_EQ(s.Sliders[Slider("gbrColorBalanceRed")], 40);
         s.Switches[pgColors] = true;
         r = ControlsToParams(s);
         EXPECT_EQ(r.RGBIntensityParams.Red, 40);
         EXPECT_TRUE(r.ApplyRGBIntensity);
       }},
      {"surroundings at full saturation make no popup; poured back, none shows",
       [](TPanelState& s, TLomoProcessorParamsV2&) {
         s.Sliders[Slider("gbrSurroundingSaturation")] = 255;
         s.PopupColors = 1u << pclRed | 1u << pclBlue;
         const TLomoProcessorParamsV2 r = ControlsToParams(s);
         EXPECT_FALSE(r.ApplyColorPopup);
         EXPECT_EQ(r.PopupColors, 0);
         EXPECT_EQ(r.PopupSurroundingSaturation, 0);
         ParamsToControls(r, s);
         // The record kept no trace of the 255, so the slider comes back at 0 and not at its
         // maximum.
         EXPECT_EQ(s.Sliders[Slider("gbrSurroundingSaturation")], 0);
         EXPECT_EQ(s.PopupColors, 0);
         // Below the maximum the selection is the popup.
         s.Sliders[Slider("gbrSurroundingSaturation")] = 254;
         s.PopupColors = 1u << pclViolet;
         const TLomoProcessorParamsV2 popup = ControlsToParams(s);
         EXPECT_TRUE(popup.ApplyColorPopup);
         EXPECT_EQ(popup.PopupColors, 1u << pclViolet);
         EXPECT_EQ(popup.PopupSurroundingSaturation, 254);
       }},
      {"a layer-off record with blend code 0 chooses None, not Normal",
       [](TPanelState& s, TLomoProcessorParamsV2& r) {
         s.LayerBlendItem = 5;
         r.ApplyLayer = 0;
         r.LayerParams.LayerBlendMode = ielNormal;
         ParamsToControls(r, s);
         EXPECT_EQ(s.LayerBlendItem, 0);
       }},
      {"the layer off writes the crop proportion: custom 7, square 6",
       [](TPanelState& s, TLomoProcessorParamsV2&) {
         // LayerBlendMode does two jobs: with ApplyLayer set it is the blend code, otherwise it
         // carries the crop proportion. Code that reads the field has to look at ApplyLayer first.
         EXPECT_EQ(ControlsToParams(s).LayerParams.LayerBlendMode, 7);
         s.CropProportions = cpSquare;
         EXPECT_EQ(ControlsToParams(s).LayerParams.LayerBlendMode, 6);
         EXPECT_FALSE(ControlsToParams(s).ApplyLayer);
       }},
      {"a layer blend code no item stands for leaves the list as it is",
       [](TPanelState& s, TLomoProcessorParamsV2& r) {
         s.LayerBlendItem = 4;
         r.ApplyLayer = 1;
         // No list item stands for code 2, so item 4 stays chosen. ielHue has one, item 12, which
         // gives the same code back.
         r.LayerParams.LayerBlendMode = 2;
         ParamsToControls(r, s);
         EXPECT_EQ(s.LayerBlendItem, 4);
         r.LayerParams.LayerBlendMode = ielHue;
         ParamsToControls(r, s);
         EXPECT_EQ(s.LayerBlendItem, 12);
         EXPECT_EQ(ControlsToParams(s).LayerParams.LayerBlendMode, ielHue);
       }},
      {"curve entries with X = -1 are skipped, not taken as the end",
       [](TPanelState& s, TLomoProcessorParamsV2& r) {
         // TPoint{-1, -1} marks an empty entry. The one in second place is passed over, the three
         // real points keep their order, and building again packs them to the front with the five
         // empty entries behind.
         r.TonalCurvePoints = {TPoint{0, 0}, TPoint{-1, -1}, TPoint{120, 90}, TPoint{199, 199}, TPoint{-1, -1},
                               TPoint{-1, -1}, TPoint{-1, -1}, TPoint{-1, -1}};
         ParamsToControls(r, s);
         EXPECT_EQ(s.Curves[0], (TCurvePoints{{0, 0}, {120, 90}, {199, 199}}));
         EXPECT_EQ(ControlsToParams(s).TonalCurvePoints,
                   (T8PointsArray{TPoint{0, 0}, TPoint{120, 90}, TPoint{199, 199}, TPoint{-1, -1}, TPoint{-1, -1},
                                  TPoint{-1, -1}, TPoint{-1, -1}, TPoint{-1, -1}}));
       }},
      {"what no control shows is lost: a template's TopCrop and ApplyInfraRed",
       [](TPanelState& s, TLomoProcessorParamsV2& r) {
         r.TopCrop = 40;
         r.ApplyInfraRed = 1;
         r.Contrast = 30;
         r.ApplyContrast = 1;
         ParamsToControls(r, s);
         const TLomoProcessorParamsV2 rebuilt = ControlsToParams(s);
         EXPECT_EQ(rebuilt.TopCrop, 0);
         EXPECT_FALSE(rebuilt.ApplyInfraRed);
         EXPECT_EQ(rebuilt.Contrast, 30);
       }},
      {"out-of-range values from a file: sliders clamp, flash position 0 stays, dirt clamps",
       [](TPanelState& s, TLomoProcessorParamsV2& r) {
         // Values past a limit are brought back to it: 100000 becomes 256, -5 becomes 0, position
         // 900 becomes 7 and dirt index 77 becomes 50. Position 0 is kept, although the pickers do
         // not step to it.
         r.Brightness = 100000;
         r.Glow = -5;
         r.VioletFlashParms.position = 0;
         r.RedFlashParms.position = 900;
         r.ScratchesDustDirtIndex = 77;
         ParamsToControls(r, s);
         EXPECT_EQ(s.Sliders[Slider("gbrBrightness")], 256);
         EXPECT_EQ(s.Sliders[Slider("gbrGlow")], 0);
         EXPECT_EQ(s.FlashPositions[kVioletFlash], 0);
         EXPECT_EQ(s.FlashPositions[kRedFlash], 7);
         EXPECT_EQ(s.ScratchTypeIndex, 50);
       }},
      {"desaturation styles by the table; a code outside it shows None",
       [](TPanelState& s, TLomoProcessorParamsV2& r) {
         for (TDesaturationType type : {dtContrast, dtMin}) {
           r.DesaturationType = type;
           // unknownDesaturationType is empty when the code is in the table; otherwise it hands
           // the code back, as 40 shows below, so the caller can tell the two apart.
           EXPECT_FALSE(ParamsToControls(r, s).unknownDesaturationType);
           EXPECT_EQ(ControlsToParams(s).DesaturationType, type);
           EXPECT_TRUE(ControlsToParams(s).ApplyDesaturation);
         }
         EXPECT_EQ(kDesaturationTypes[static_cast<std::size_t>(s.DesaturationTypeIndex)].name, "Min");
         r.DesaturationType = 40;
         EXPECT_EQ(ParamsToControls(r, s).unknownDesaturationType, 40);
         EXPECT_EQ(s.DesaturationTypeIndex, 0);
       }},
      {"the soften brush's noise is 32 or nothing; the rotation is written whatever the switches",
       [](TPanelState& s, TLomoProcessorParamsV2& r) {
         s.Checks[Check("chkSoftenBrushNoise")] = true;
         s.Sliders[kRotationSlider] = -17;
         // With every switch off the noise is dropped although its box is ticked, while the
         // rotation still gets into the record.
         s.Switches.fill(false);
         EXPECT_EQ(ControlsToParams(s).SoftenBrushNoise, 0);
         EXPECT_EQ(ControlsToParams(s).Rotation, -17);
         s.Switches[pgMasks] = true;
         EXPECT_EQ(ControlsToParams(s).SoftenBrushNoise, 32);
         // A noise of 5 leaves the box ticked, and the next build would write 32 for it. The
         // record's rotation of 99 does not reach the slider.
         r.SoftenBrushNoise = 5;
         r.Rotation = 99;
         ParamsToControls(r, s);
         EXPECT_TRUE(s.Checks[Check("chkSoftenBrushNoise")]);
         EXPECT_EQ(s.Sliders[kRotationSlider], -17);
       }},
      {"flags follow their rule: > 0 or not 0",
       [](TPanelState& s, TLomoProcessorParamsV2&) {
         // Vignette and colour balance count as applied below 0 too, so -10 and -1 set their
         // flags.
         s.Sliders[Slider("gbrVignetteStrength")] = -10;
         s.Sliders[Slider("gbrSkyRange")] = 0;
         s.Sliders[Slider("gbrColorBalanceBlue")] = -1;
         s.ScratchTypeIndex = 3;
         const TLomoProcessorParamsV2 r = ControlsToParams(s);
         EXPECT_TRUE(r.ApplyVignette);
         EXPECT_FALSE(r.ApplyDeepSky);
         EXPECT_TRUE(r.ApplyRGBIntensity);
         EXPECT_TRUE(r.ApplyScratchesDustDirt);
         EXPECT_FALSE(r.ApplyPolaroid);
         EXPECT_FALSE(r.ApplyLensFlare);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPanelState state = ResetState();
    TLomoProcessorParamsV2 record = ZeroParams();
    c.check(state, record);
  }
}

TEST(PanelRecord, ResetsTouchOnlyTheirGroup) {
  std::mt19937 random(7);
  const TPanelState before = RandomState(random);
  for (int g = 0; g < kPanelGroupCount; ++g) {
    TPanelState state = before;
    ResetGroup(static_cast<TPanelGroup>(g), state);
    EXPECT_EQ(state.Switches, before.Switches);
    EXPECT_EQ(state.Sliders[kRotationSlider], before.Sliders[kRotationSlider]);
    // The group's part of the record is now the reset record's.
    TPanelState only = ResetState();
    only.Switches.fill(false);
    only.Switches[static_cast<std::size_t>(g)] = true;
    TPanelState reset = state;
    // Just the tested group is switched on, so the other groups' random values stay out of the
    // record. Rotation and crop proportion get in whatever the switches say and would spoil the
    // comparison, so they are put back by hand.
    reset.Switches = only.Switches;
    reset.Sliders[kRotationSlider] = 0;
    reset.CropProportions = cpCustom;
    EXPECT_EQ(ControlsToParams(reset), ZeroParams()) << kColumnPanels[static_cast<std::size_t>(g)].caption;
  }
}

TEST(EffectPickers, StepsStayInTheirRanges) {
  struct Step {
    int (*step)(int);
    int from, to;
  };
  // The steps stop at their ends instead of wrapping: flash positions 1 to 7, dirt types 0 to 50,
  // desaturation 0 to 11. Position 0, which a record from a file can bring, goes to 1 in both
  // directions.
  const Step steps[] = {
      {PriorFlashPosition, 1, 1}, {NextFlashPosition, 7, 7}, {PriorFlashPosition, 0, 1},
      {NextFlashPosition, 0, 1},  {NextFlashPosition, 3, 4}, {PriorScratchType, 0, 0},
      {NextScratchType, 50, 50},  {NextScratchType, 0, 1},   {PriorDesaturationType, 0, 0},
      {NextDesaturationType, 11, 11}};
  for (const Step& s : steps) EXPECT_EQ(s.step(s.from), s.to) << s.from;
  EXPECT_EQ(ScratchTypeLabel(0), "Off");
  EXPECT_EQ(ScratchTypeLabel(50), "50");
}

TEST(EffectPickers, RandomPicksCoverTheirRangeOnly) {
  LomoRandom random(12345);
  for (const TScratchRange& range : kScratchMenuRanges) {
    std::vector<bool> seen(kLastScratchType + 1, false);
    // Even if a range held 50 dirt types, 2000 draws would give each about 40, so a number that is
    // not seen points to a wrong bound. The fixed seed makes the outcome the same on each run.
    for (int i = 0; i < 2000; ++i) {
      const int pick = RandomScratchType(random, range);
      ASSERT_GE(pick, range.first);
      ASSERT_LE(pick, range.last);
      seen[static_cast<std::size_t>(pick)] = true;
    }
    for (int n = range.first; n <= range.last; ++n) EXPECT_TRUE(seen[static_cast<std::size_t>(n)]) << n;
  }
}

}  // namespace
}  // namespace quintaro
