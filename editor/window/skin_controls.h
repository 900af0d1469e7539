#pragma once
// Which picture of the skin each control of the parameter panels takes, by the control's
// name: the table LoadSkinPictures walks.

#include <array>
#include <string_view>

namespace quintaro {

enum class TSkinPicture {
  SliderThumb,
  RulerShort,  // SliderRulerShort.bmp, else SliderRuler.bmp
  RulerLong,   // SliderRulerLong.bmp, else the short ruler
  RulerTemp,
  RulerTint,
  RulerHue,
  Checked,
  Unchecked,
  SwitchOn,
  SwitchOff,
  Reset,
};
inline constexpr int kSkinPictureCount = 11;

// The eight sliders with the short ruler.
inline constexpr std::array<std::string_view, 8> kShortRulerSliders{
    "gbrRedContrast",      "gbrGreenContrast",    "gbrBlueContrast",     "gbrColorBalanceRed",
    "gbrColorBalanceGreen", "gbrColorBalanceBlue", "gbrLightsSaturation", "gbrShadowsSaturation"};

// The 42 sliders with the long ruler (temperature, tint and the two hues have their own).
inline constexpr std::array<std::string_view, 42> kLongRulerSliders{
    "gbrBrightness",          "gbrContrast",          "gbrLights",
    "gbrShadows",             "gbrSaturation",        "gbrVibrance",
    "gbrTemperature",         "gbrTint",              "gbrSmartContrast",
    "gbrSkyRange",            "gbrSurroundingSaturation", "gbrBiColorBalance",
    "gbrLightsHue",           "gbrShadowsHue",        "gbrCrossProcessStrength",
    "gbrSharpen",             "gbrSharpenRadius",     "gbrSharpenMasking",
    "gbrNoise",               "gbrLuminanceNoiseReduction", "gbrChromaticNoiseReduction",
    "gbrChromaticAberationRemoval", "gbrGlow",        "gbrVignetteStrength",
    "gbrFrameWidth",          "gbrRotationAngle",     "gbrVioletFlashAlpha",
    "gbrRedFlashAlpha",       "gbrOrangeFlashAlpha",  "gbrYellowFlashAlpha",
    "gbrGreenFlashAlpha",     "gbrBlueFlashAlpha",    "gbrLayerTransparency",
    "gbrLayerBrightness",     "gbrLayerContrast",     "gbrLayerSaturation",
    "gbrLayerBlur",           "gbrLightenBrush",      "gbrDarkenBrush",
    "gbrSoftenBrush",         "gbrSharpenBrush",      "gbrSaturationBrush"};

// Sliders whose ruler replaces the long one.
struct TOwnRuler {
  std::string_view slider;
  TSkinPicture ruler;
};
inline constexpr std::array<TOwnRuler, 4> kOwnRulerSliders{{
    {"gbrTemperature", TSkinPicture::RulerTemp},
    {"gbrTint", TSkinPicture::RulerTint},
    {"gbrLightsHue", TSkinPicture::RulerHue},
    {"gbrShadowsHue", TSkinPicture::RulerHue},
}};

// The 14 check boxes (checked and unchecked pictures).
inline constexpr std::array<std::string_view, 14> kSkinnedCheckBoxes{
    "chkBadPrint",          "chkColorBoost",          "chkFilm",
    "chkGhost",             "chkLayerNegative",       "chkQuatro",
    "chkRemoveRedChanel",   "chkRemoveGreenChanel",   "chkRemoveBlueChanel",
    "chkRoseNGreen",        "chkTemplatesLivePreview", "chkSoftenBrushNoise",
    "chkEdgeSensitiveBrush", "chkLowerBrushFlow"};

// The eight panel switches (on and off pictures).
inline constexpr std::array<std::string_view, 8> kSkinnedSwitches{
    "chkBasics", "chkColors", "chkCurves", "chkLayer", "chkLensAndFrame", "chkLomoEffects", "chkNoise", "chkMasks"};

// The nine reset buttons.
inline constexpr std::array<std::string_view, 9> kSkinnedResetButtons{
    "btnResetBasics",      "btnResetColor", "btnResetCurves", "btnResetLayer",        "btnResetLensAndFrame",
    "btnResetLomoEffects", "btnResetNoise", "btnResetMasks",  "btnResetScratchesType"};

// The ruler picture of a slider by its name: its own, the short or the long one.
constexpr TSkinPicture RulerOf(std::string_view slider) {
  for (const TOwnRuler& own : kOwnRulerSliders)
    if (own.slider == slider) return own.ruler;
  for (std::string_view name : kShortRulerSliders)
    if (name == slider) return TSkinPicture::RulerShort;
  return TSkinPicture::RulerLong;
}

}  // namespace quintaro
