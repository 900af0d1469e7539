#pragma once
// The working record and the panel state, both ways, and the resets of the groups.

#include <optional>

#include "editor/controls/panel_state.h"
#include "engine/params_record.h"

namespace quintaro {

// The record of the reset panels: all zero but for the popup tolerance 30, the six flash
// positions 1, the layer's blend code ielXOR (what the blend list's "None" writes while the
// crop proportion is custom) and the four straight tone and colour curves.
TLomoProcessorParamsV2 ZeroParams();

// The reset record, then each group whose switch is on, in order; then the rotation and
// ApplyPolaroid, whatever the switches. A switched-off group keeps its controls.
TLomoProcessorParamsV2 ControlsToParams(const TPanelState& state);

// What pouring a record found that the controls cannot show.
struct TPouringNotes {
  // The record's DesaturationType is outside the table (shown as "None").
  std::optional<int> unknownDesaturationType;
};

// Pours `record` into every group's controls (switches, the rotation and the crop choice
// are left alone). Slider values are clamped to their ranges, flash positions to 0..7 and
// the dirt picture to 0..50; a blend code that no list item stands for keeps the list's
// item; curve points whose X is -1 are skipped.
TPouringNotes ParamsToControls(const TLomoProcessorParamsV2& record, TPanelState& state);

// The reset of one group: sliders 0, check boxes off, "None", flash positions 1, dirt off,
// "Start", straight curves.
void ResetGroup(TPanelGroup group, TPanelState& state);

}  // namespace quintaro
