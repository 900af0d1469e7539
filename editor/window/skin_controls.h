#pragma once
// Which picture of the skin each control of the parameter panels takes, by the control's
// name: the table LoadSkinPictures walks.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "editor/controls/control_table.h"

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

// The sliders of the control table whose ruler column holds `ruler` (all but `ruler` when
// `other` is set), then the `extra` names: a compile-time view of the table.
template <TSliderRuler ruler, bool other, std::size_t extra>
constexpr auto SlidersByRuler(const std::array<std::string_view, extra>& extraNames) {
  constexpr std::size_t count = static_cast<std::size_t>(std::count_if(
      kSliders.begin(), kSliders.end(), [](const TSliderRow& row) { return (row.ruler == ruler) != other; }));
  std::array<std::string_view, count + extra> names{};
  std::size_t i = 0;
  for (const TSliderRow& row : kSliders)
    if ((row.ruler == ruler) != other) names[i++] = row.name;
  for (std::string_view name : extraNames) names[i++] = name;
  return names;
}

// The sliders with the short ruler.
inline constexpr auto kShortRulerSliders = SlidersByRuler<srShort, false>(std::array<std::string_view, 0>{});

// The sliders with the long ruler or one of their own (temperature, tint and the two hues):
// the rest of the table and the brush controls' three.
inline constexpr auto kLongRulerSliders =
    SlidersByRuler<srShort, true>(std::array<std::string_view, 3>{"gbrBrushSize", "gbrBrushStrength", "gbrMaskValue"});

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

// The ruler picture of a slider by its name: its own, the short or the long one (also for a
// slider outside the table).
constexpr TSkinPicture RulerOf(std::string_view slider) {
  const std::optional<int> row = SliderIndex(slider);
  switch (row ? kSliders[static_cast<std::size_t>(*row)].ruler : srLong) {
    case srShort: return TSkinPicture::RulerShort;
    case srTemperature: return TSkinPicture::RulerTemp;
    case srTint: return TSkinPicture::RulerTint;
    case srHue: return TSkinPicture::RulerHue;
    case srLong: break;
  }
  return TSkinPicture::RulerLong;
}

}  // namespace quintaro
