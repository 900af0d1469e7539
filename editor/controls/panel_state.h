#pragma once
// What the parameter controls show, without widgets: the one source of the working record.
// The record is built from it (ControlsToParams) and poured into it (ParamsToControls); the
// widgets of the settings column only show it and forward what the user does.

#include <array>
#include <cstdint>
#include <vector>

#include "editor/controls/control_table.h"
#include "engine/params_record.h"

namespace quintaro {

// The crop's proportion choice (the crop panel sets it); item 0 of the layer blend list
// writes its ordinal into the record.
enum TCropProportions : int { cp10to15, cp15to10, cp3to4, cp4to3, cpA4Landscape, cpA4Portrait, cpSquare, cpCustom };

// The point lists of the curves editor: all channels, red, green, blue.
inline constexpr int kCurveCount = 4;
using TCurvePoints = std::vector<TPoint>;
inline TCurvePoints IdentityCurvePoints() { return {TPoint{0, 0}, TPoint{kCurveGridMax, kCurveGridMax}}; }

struct TPanelState {
  // The group switches: all on at start; no record stores them and no reset changes them.
  std::array<bool, kPanelGroupCount> Switches{true, true, true, true, true, true, true, true};
  // kSliders by index; the rotation slider last.
  std::array<int, kSliderCount> Sliders{};
  std::array<bool, kCheckCount> Checks{};
  // The selected popup-colour shapes (bits of TPopColor).
  std::uint8_t PopupColors = 0;
  // Violet, red, orange, yellow, green, blue: 1..7 (0 only from a record).
  std::array<int, kFlashCount> FlashPositions{1, 1, 1, 1, 1, 1};
  int ScratchTypeIndex = 0;       // 0..50, 0 none
  int DesaturationTypeIndex = 0;  // into kDesaturationTypes
  int LayerBlendItem = 0;         // item of the blend list, 0 "None"
  TLayerBaseImageSource LayerBaseImage = lisStart;
  std::array<TCurvePoints, kCurveCount> Curves{IdentityCurvePoints(), IdentityCurvePoints(), IdentityCurvePoints(),
                                               IdentityCurvePoints()};
  TCropProportions CropProportions = cpCustom;

  friend bool operator==(const TPanelState&, const TPanelState&) = default;
};

}  // namespace quintaro
