#pragma once
// The controls of the settings column as typed tables that the panels' code walks: the
// foldable panels with their headers, switches and reset actions; the parameter sliders
// with their range, step, record field and the switch they set; the check boxes; the
// popup-colour shapes; the flashes with their position pickers; the desaturation styles;
// the dirt menu; where Enter leaves the focus; and the shortcuts that typing suspends.
// The record fields are named by their paths in the field table (engine/params_fields.h);
// control_table.cpp checks at compile time that each one exists with the right type.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/film/flash_colours.h"  // the positions that have a picture
#include "engine/params_record.h"

namespace quintaro {

// The eight groups, in the order the record is built from them (and stacked on screen).
enum TPanelGroup : int { pgBasics, pgColors, pgCurves, pgLomoEffects, pgNoise, pgMasks, pgLayer, pgLensAndFrame };
inline constexpr int kPanelGroupCount = 8;

// The panels of the column: the eight groups, then the two pairs that only share the
// column's layout.
inline constexpr int kMetadataPanel = 8;
inline constexpr int kTemplatesPanel = 9;
inline constexpr int kColumnPanelCount = 10;

struct TColumnPanelRow {
  std::string_view caption;      // the header's label
  std::string_view header;       // the header panel, always shown
  std::string_view content;      // the content panel, shown or hidden
  std::string_view showAction;   // run by a click on the header, its label or its fold button
  // Groups only: the switch, the reset action and its button.
  std::string_view switchName;
  std::string_view resetAction;
  std::string_view resetButton;
};

inline constexpr std::array<TColumnPanelRow, kColumnPanelCount> kColumnPanels{{
    {"Basics", "pnlBasicsHeader", "pnlBasics", "actShowBasics", "chkBasics", "actResetBasics", "btnResetBasics"},
    {"Colors", "pnlColorsHeader", "pnlColors", "actShowColors", "chkColors", "actResetColors", "btnResetColor"},
    {"Curves", "pnlCurvesHeader", "pnlCurves", "aCurves", "chkCurves", "aResetCurves", "btnResetCurves"},
    {"Effects", "pnlLomoEffectsHeader", "pnlLomoEffects", "actShowMorvaneEffects", "chkLomoEffects",
     "actResetLomoEffects", "btnResetLomoEffects"},
    {"Sharp and clean", "pnlNoiseHeader", "pnlNoise", "actShowNoise", "chkNoise", "actResetNoise", "btnResetNoise"},
    {"Masks", "pnlBrushesHeader", "pnlBrushes", "actShowBrushes", "chkMasks", "actResetMasks", "btnResetMasks"},
    {"Layer", "pnlLayerHeader", "pnlLayer", "actShowLayer", "chkLayer", "actResetLayer", "btnResetLayer"},
    {"Lens and frame", "pnlLensAndFrameHeader", "pnlLensAndFrame", "actShowLensAndFrame", "chkLensAndFrame",
     "actResetLensAndFrame", "btnResetLensAndFrame"},
    {"Metadata", "pnlExifHeader", "pnlExif", "actExif", "", "", ""},
    {"Templates", "pnlTemplatesHeader", "pnlTemplates", "actShowTemplates", "", "", ""},
}};

// --- sliders --------------------------------------------------------------------------------

// When a slider's switch field is set.
enum TFlagRule : std::uint8_t { frNone, frNonZero, frPositive };
// What its edit box shows: percent of the range's end, or degrees (the hue sliders).
enum TSliderScale : std::uint8_t { ssPercent, ssDegrees };
// The skin's ruler under it: the long one, the short one, or one of its own.
enum TSliderRuler : std::uint8_t { srLong, srShort, srTemperature, srTint, srHue };

struct TSliderRow {
  std::string_view name;
  std::optional<TPanelGroup> group;  // none: outside the groups (the crop panel's rotation)
  int min = 0;
  int max = 100;
  int increment = 10;
  std::string_view field;  // the record field it writes
  std::string_view flag;   // the Boolean it sets with the value; empty for none
  TFlagRule rule = frNone;
  TSliderScale scale = ssPercent;
  // Written only together with the popup colours, while below its maximum.
  bool withPopupColors = false;
  std::string_view caption;
  std::string_view hint;
  TSliderRuler ruler = srLong;
  // A grey caption over the row, opening a section of its panel; empty for none.
  std::string_view section;

  constexpr TSliderRow Ruler(TSliderRuler picture) const {
    TSliderRow row = *this;
    row.ruler = picture;
    return row;
  }
  constexpr TSliderRow Section(std::string_view caption) const {
    TSliderRow row = *this;
    row.section = caption;
    return row;
  }
};

namespace control_rows {
constexpr TSliderRow Slider(std::string_view name, TPanelGroup group, int min, int max, std::string_view field,
                            std::string_view flag, TFlagRule rule, std::string_view caption, int increment = 10) {
  return {name, group, min, max, increment, field, flag, rule, ssPercent, false, caption, {}, srLong, {}};
}
}  // namespace control_rows

// The 49 parameter sliders (each with its edit box), then the rotation slider of the crop
// panel, which only carries its value into the record. A group's panel shows its sliders in
// this order, each section under its caption; the flash sliders carry their position
// pickers (kFlashes), the popup-colour slider has the colour shapes above it.
inline constexpr int kParameterSliderCount = 49;
inline constexpr int kRotationSlider = 49;
inline constexpr int kSliderCount = 50;

inline constexpr std::array<TSliderRow, kSliderCount> kSliders = [] {
  using control_rows::Slider;
  std::array<TSliderRow, kSliderCount> rows{{
      // Basics
      Slider("gbrBrightness", pgBasics, -256, 256, "Brightness", "ApplyBrightness", frNonZero, "Brightness"),
      Slider("gbrContrast", pgBasics, -200, 200, "Contrast", "ApplyContrast", frNonZero, "Contrast"),
      Slider("gbrLights", pgBasics, -64, 64, "Lights", "ApplyLights", frNonZero, "Lights"),
      Slider("gbrShadows", pgBasics, -64, 64, "Shadows", "ApplyShadows", frNonZero, "Shadows"),
      Slider("gbrTemperature", pgBasics, -180, 180, "Temperature", "ApplyTemperature", frNonZero, "Temperature", 100)
          .Ruler(srTemperature),
      Slider("gbrTint", pgBasics, -180, 180, "Tint", "ApplyTint", frNonZero, "Tint", 100).Ruler(srTint),
      Slider("gbrSaturation", pgBasics, -100, 100, "Saturation", "ApplySaturation", frNonZero, "Saturation"),
      Slider("gbrVibrance", pgBasics, -200, 200, "Vibrance", "ApplySmartSaturation", frNonZero, "Vibrance"),
      // Colors
      Slider("gbrColorBalanceRed", pgColors, -100, 100, "RGBIntensityParams.Red", "ApplyRGBIntensity", frNonZero,
             "Red").Ruler(srShort).Section("Color balance"),
      Slider("gbrColorBalanceGreen", pgColors, -100, 100, "RGBIntensityParams.Green", "ApplyRGBIntensity",
             frNonZero, "Green").Ruler(srShort),
      Slider("gbrColorBalanceBlue", pgColors, -100, 100, "RGBIntensityParams.Blue", "ApplyRGBIntensity", frNonZero,
             "Blue").Ruler(srShort),
      Slider("gbrRedContrast", pgColors, -255, 255, "RedContrast", "ApplyRedContrast", frNonZero, "Red")
          .Ruler(srShort).Section("Channel contrast"),
      Slider("gbrGreenContrast", pgColors, -255, 255, "GreenContrast", "ApplyGreenContrast", frNonZero, "Green")
          .Ruler(srShort),
      Slider("gbrBlueContrast", pgColors, -255, 255, "BlueContrast", "ApplyBlueContrast", frNonZero, "Blue")
          .Ruler(srShort),
      Slider("gbrLightsHue", pgColors, 0, 360, "LightsHue", "", frNone, "Lights hue").Ruler(srHue)
          .Section("Split toning"),
      Slider("gbrLightsSaturation", pgColors, 0, 100, "LightsSaturation", "ApplyLightsColor", frPositive,
             "Lights tint").Ruler(srShort),
      Slider("gbrShadowsHue", pgColors, 0, 360, "ShadowsHue", "", frNone, "Shadows hue").Ruler(srHue),
      Slider("gbrShadowsSaturation", pgColors, 0, 100, "ShadowsSaturation", "ApplyShadowsColor", frPositive,
             "Shadows tint").Ruler(srShort),
      Slider("gbrBiColorBalance", pgColors, -100, 100, "BiColorBalance", "", frNone, "Tint balance"),
      Slider("gbrCrossProcessStrength", pgColors, 0, 255, "CrossProcessStrength", "ApplyCrossProcess", frPositive,
             "Cross process"),
      Slider("gbrSurroundingSaturation", pgColors, 0, 255, "PopupSurroundingSaturation", "", frNone, "Surrounding")
          .Section("Popup colors"),
      // Effects
      Slider("gbrVioletFlashAlpha", pgLomoEffects, 0, 255, "VioletFlashParms.alpha", "ApplyVioletFlash", frNonZero,
             "Violet").Section("Light flashes"),
      Slider("gbrRedFlashAlpha", pgLomoEffects, 0, 255, "RedFlashParms.alpha", "ApplyRedFlash", frNonZero, "Red"),
      Slider("gbrOrangeFlashAlpha", pgLomoEffects, 0, 255, "OrangeFlashParms.alpha", "ApplyOrangeFlash", frNonZero,
             "Orange"),
      Slider("gbrYellowFlashAlpha", pgLomoEffects, 0, 255, "YellowFlashParms.alpha", "ApplyYellowFlash", frNonZero,
             "Yellow"),
      Slider("gbrGreenFlashAlpha", pgLomoEffects, 0, 255, "GreenFlashParms.alpha", "ApplyGreenFlash", frNonZero,
             "Green"),
      Slider("gbrBlueFlashAlpha", pgLomoEffects, 0, 255, "BlueFlashParms.alpha", "ApplyBlueFlash", frNonZero,
             "Blue"),
      // Sharp and clean
      Slider("gbrSharpen", pgNoise, 0, 64, "Sharpness", "ApplySharpen", frPositive, "Sharpen"),
      Slider("gbrSharpenRadius", pgNoise, 0, 100, "SharpenRadius", "", frNone, "Radius"),
      Slider("gbrSharpenMasking", pgNoise, 0, 100, "SharpenMasking", "", frNone, "Masking"),
      Slider("gbrSmartContrast", pgNoise, 0, 64, "SmartContrast", "ApplySmartContrast", frPositive,
             "Midtone contrast"),
      Slider("gbrNoise", pgNoise, 0, 255, "Noise", "ApplyNoise", frNonZero, "Grain"),
      Slider("gbrLuminanceNoiseReduction", pgNoise, 0, 255, "LuminanceNoiseReduction",
             "ApplyLuminanceNoiseReduction", frNonZero, "Noise reduction"),
      Slider("gbrChromaticNoiseReduction", pgNoise, 0, 255, "ChromaNoiseReduction", "ApplyChromaNoiseReduction",
             frNonZero, "Color noise reduction"),
      Slider("gbrGlow", pgNoise, 0, 192, "Glow", "ApplyGlow", frNonZero, "Glow"),
      // Masks: the strengths of the brush effects
      Slider("gbrLightenBrush", pgMasks, 0, 255, "LightenBrush", "", frNone, "Lighten", 9),
      Slider("gbrDarkenBrush", pgMasks, 0, 255, "DarkenBrush", "", frNone, "Darken"),
      Slider("gbrSoftenBrush", pgMasks, 0, 255, "SoftenBrush", "", frNone, "Soften"),
      Slider("gbrSharpenBrush", pgMasks, 0, 255, "SharpenBrush", "", frNone, "Sharpen"),
      Slider("gbrSaturationBrush", pgMasks, 0, 255, "SaturationBrush", "", frNone, "Saturation"),
      // Layer
      Slider("gbrLayerTransparency", pgLayer, 0, 255, "LayerParams.LayerTransparency", "", frNone, "Transparency"),
      Slider("gbrLayerBrightness", pgLayer, -100, 100, "LayerParams.LayerBrightnes", "", frNone, "Brightness"),
      Slider("gbrLayerContrast", pgLayer, -100, 100, "LayerParams.LayerContrast", "", frNone, "Contrast"),
      Slider("gbrLayerSaturation", pgLayer, -100, 100, "LayerParams.LayerSaturation", "", frNone, "Saturation"),
      Slider("gbrLayerBlur", pgLayer, 0, 50, "LayerParams.LayerBlur", "", frNone, "Blur"),
      // Lens and frame
      Slider("gbrVignetteStrength", pgLensAndFrame, -255, 255, "VignetteStregth", "ApplyVignette", frNonZero,
             "Vignette"),
      Slider("gbrSkyRange", pgLensAndFrame, 0, 100, "DeepSkyRange", "ApplyDeepSky", frPositive, "Sky filter"),
      Slider("gbrFrameWidth", pgLensAndFrame, 0, 100, "FrameWidth", "ApplyFrame", frPositive, "Frame width"),
      Slider("gbrChromaticAberationRemoval", pgLensAndFrame, 0, 255, "ChromaticAberrationRemoval",
             "ApplyChromaticAberrationRemoval", frPositive, "Chromatic aberration removal"),
      // The crop panel's rotation, in eighths of a degree.
      {"gbrRotationAngle", std::nullopt, -360, 360, 10, "Rotation", "", frNone, ssPercent, false, "Rotation angle",
       {}, srLong, {}},
  }};
  for (TSliderRow& row : rows) {
    if (row.name == "gbrLightsHue" || row.name == "gbrShadowsHue") row.scale = ssDegrees;
    if (row.name == "gbrSurroundingSaturation") {
      row.withPopupColors = true;
      row.hint = "Saturation around popup colors";
    }
  }
  return rows;
}();

// The slider's index by name; none for another name.
constexpr std::optional<int> SliderIndex(std::string_view name) {
  for (int i = 0; i < kSliderCount; ++i)
    if (kSliders[static_cast<std::size_t>(i)].name == name) return i;
  return std::nullopt;
}
constexpr bool IsParameterSlider(int slider) { return slider >= 0 && slider < kParameterSliderCount; }
// The edit box beside a parameter slider: "edt" in place of "gbr".
std::string EditBoxName(int slider);

// --- check boxes ----------------------------------------------------------------------------

// Where a check box sits on its panel: the effects panel's checks two to a row in table
// order, then its channel row; the others where their panel puts them.
enum TCheckPlace : std::uint8_t { cpPanel, cpTwoToARow, cpChannelRow };

struct TCheckRow {
  std::string_view name;
  TPanelGroup group;
  std::string_view field;  // a Boolean, or an Integer that takes `onValue`
  int onValue = 1;
  std::string_view caption;  // drawn beside the box
  std::string_view label;    // a label of its own that toggles it; empty for none
  TCheckPlace place = cpPanel;
};

inline constexpr int kCheckCount = 11;
inline constexpr std::array<TCheckRow, kCheckCount> kChecks{{
    {"chkFilm", pgLomoEffects, "ApplyFilm", 1, " Film", {}, cpTwoToARow},
    {"chkQuatro", pgLomoEffects, "ApplyQuatro", 1, " Quatro", {}, cpTwoToARow},
    {"chkGhost", pgLomoEffects, "ApplyGhost", 1, " Ghost", {}, cpTwoToARow},
    {"chkBadPrint", pgLomoEffects, "ApplyBadPrint", 1, " Bad print", {}, cpTwoToARow},
    {"chkRemoveRedChanel", pgLomoEffects, "ApplyRemoveRedChanel", 1, " R", {}, cpChannelRow},
    {"chkRemoveGreenChanel", pgLomoEffects, "ApplyRemoveGreenChanel", 1, " G", {}, cpChannelRow},
    {"chkRemoveBlueChanel", pgLomoEffects, "ApplyRemoveBlueChanel", 1, " B", {}, cpChannelRow},
    {"chkRoseNGreen", pgLomoEffects, "ApplyRoseNGreen", 1, " Rose and green", {}, cpTwoToARow},
    {"chkColorBoost", pgLomoEffects, "ApplyTekniKolor", 1, " Color boost", {}, cpTwoToARow},
    {"chkLayerNegative", pgLayer, "LayerParams.LayerNegative", 1, " Negative", {}, cpPanel},
    {"chkSoftenBrushNoise", pgMasks, "SoftenBrushNoise", 32, {}, "Add noise", cpPanel},
}};

constexpr std::optional<int> CheckIndex(std::string_view name) {
  for (int i = 0; i < kCheckCount; ++i)
    if (kChecks[static_cast<std::size_t>(i)].name == name) return i;
  return std::nullopt;
}

// --- popup colours --------------------------------------------------------------------------

struct TPopupShapeRow {
  std::string_view name;
  TPopColor colour;
  std::uint8_t red, green, blue;  // the colour it stands for (its outline)
};
inline constexpr int kPopupShapeCount = 6;
inline constexpr std::array<TPopupShapeRow, kPopupShapeCount> kPopupShapes{{
    {"shpRedPop", pclRed, 230, 40, 40},
    {"shpOrangePop", pclOrange, 245, 140, 30},
    {"shpYellowPop", pclYellow, 240, 225, 40},
    {"shpGreenPop", pclGreen, 50, 190, 60},
    {"shpBluePop", pclBlue, 50, 110, 235},
    {"shpVioletPop", pclViolet, 160, 70, 220},
}};
// What the record's tolerance of the popup colours always is.
inline constexpr int kPopupColorsTolerance = 30;

// --- flashes --------------------------------------------------------------------------------

struct TFlashRow {
  std::string_view slider;    // its strength
  std::string_view position;  // the record field of its position
  std::string_view label;     // shows the position
  std::string_view prior;     // "<"
  std::string_view next;      // ">"
};
inline constexpr int kFlashCount = 6;
// Violet, red, orange, yellow, green, blue.
inline constexpr std::array<TFlashRow, kFlashCount> kFlashes{{
    {"gbrVioletFlashAlpha", "VioletFlashParms.position", "lblVioletFlashPosition", "btnPriorVioletFlashPosition",
     "btnNextVioletFlashPosition"},
    {"gbrRedFlashAlpha", "RedFlashParms.position", "lblRedFlashPosition", "btnPriorRedFlashPosition",
     "btnNextRedFlashPosition"},
    {"gbrOrangeFlashAlpha", "OrangeFlashParms.position", "lblOrangeFlashPosition", "btnPriorOrangeFlashPosition",
     "btnNextOrangeFlashPosition"},
    {"gbrYellowFlashAlpha", "YellowFlashParms.position", "lblYellowFlashPosition", "btnPriorYellowFlashPosition",
     "btnNextYellowFlashPosition"},
    {"gbrGreenFlashAlpha", "GreenFlashParms.position", "lblGreenFlashPosition", "btnPriorGreenFlashPosition",
     "btnNexrGreenFlashPosition"},
    {"gbrBlueFlashAlpha", "BlueFlashParms.position", "lblBlueFlashPosition", "btnPriorBlueFlashPosition",
     "btnNextBlueFlashPosition"},
}};
inline constexpr int kVioletFlash = 0;
// The flash whose strength a slider is; none for another slider.
constexpr std::optional<int> FlashOfSlider(std::string_view slider) {
  for (int f = 0; f < kFlashCount; ++f)
    if (kFlashes[static_cast<std::size_t>(f)].slider == slider) return f;
  return std::nullopt;
}
inline constexpr int kRedFlash = 1;

// --- dirt, scratches and light leaks ----------------------------------------------------------

inline constexpr int kLastScratchType = 50;

// A range of pictures in the dirt menu: "Random" draws one of first..last; the numbered
// entries choose one.
struct TScratchRange {
  std::string_view caption;
  int first;
  int last;
};
inline constexpr TScratchRange kAllScratchTypes{"Random", 1, kLastScratchType};
inline constexpr std::array<TScratchRange, 3> kScratchMenuRanges{{
    {"Scratches", 1, 8},
    {"Dirt", 9, 16},
    {"Light leaks", 17, kLastScratchType},
}};

// --- desaturation ---------------------------------------------------------------------------

struct TDesaturationRow {
  TDesaturationType type;
  std::string_view name;
};
inline constexpr int kDesaturationCount = 12;
inline constexpr std::array<TDesaturationRow, kDesaturationCount> kDesaturationTypes{{
    {dtNone, "None"},
    {dtAverage, "Average"},
    {dtRed, "Red"},
    {dtGreen, "Green"},
    {dtBlue, "Blue"},
    {dtViolet, "Violet"},
    {dtYellow, "Yellow"},
    {dtInfrared, "Infrared"},
    {dtScreen, "GreenDown"},
    {dtMax, "Max"},
    {dtMin, "Min"},
    {dtContrast, "Contrast"},
}};

// The table index of a desaturation type; none for a code outside the table.
constexpr std::optional<int> DesaturationTypeIndexOf(int type) {
  for (int i = 0; i < kDesaturationCount; ++i)
    if (kDesaturationTypes[static_cast<std::size_t>(i)].type == type) return i;
  return std::nullopt;
}

// --- focus and shortcuts --------------------------------------------------------------------

// Where Enter (and every action) leaves the focus: the slider of each shown panel in this
// order, the last one winning.
struct TFinishEditingRow {
  TPanelGroup panel;
  std::string_view slider;
};
inline constexpr std::array<TFinishEditingRow, 7> kFinishEditingSliders{{
    {pgBasics, "gbrTemperature"},
    {pgMasks, "gbrLightenBrush"},
    {pgColors, "gbrSurroundingSaturation"},
    {pgLayer, "gbrLayerTransparency"},
    {pgLensAndFrame, "gbrSkyRange"},
    {pgLomoEffects, "gbrRedFlashAlpha"},
    {pgNoise, "gbrGlow"},
}};

// The actions whose keys go to an edit box while it has the focus.
inline constexpr std::array<std::string_view, 15> kShortcutsSuspendedWhileTyping{
    "actUsePreset1", "actUsePreset2", "actUsePreset3", "actUsePreset4", "actUsePreset5",
    "actUsePreset6", "actUsePreset7", "actUsePreset8", "actUsePreset9", "actUsePreset0",
    "actCrop",       "actNextFileFromTheFolder", "actPriorFileFormTheFolder", "actRightPressed", "actLeftPressed"};

// The read-only boxes of the crop panel shown on the "Lens and frame" panel that share the
// edit boxes' focus and key handling.
inline constexpr std::array<std::string_view, 3> kGeometryValueBoxes{"edtRotationAngle", "edtLensDistortion",
                                                                      "edtPerspectiveCorrection"};

}  // namespace quintaro
