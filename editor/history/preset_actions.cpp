/*
 * Runs the slot commands on the shared working record: saving copies it to a slot and reports the
 * write, using and adding change it and then call the hook that shows it.
 */
#include "editor/history/preset_actions.h"

#include "services/templates/non_default_settings.h"

namespace quintaro {

void TPresetActions::SavePreset(int slot) {
  presets_.SetSlot(slot, editor_.LomoProcessorParams);
  std::string failure;
  const bool saved = presets_.SavePresets(&failure);
  if (hooks_.PresetsSaved) hooks_.PresetsSaved(saved, failure);
}

void TPresetActions::UsePreset(int slot) {
  if (MasksShown()) {
    // Digit 8 gives 232; digit 9 would give 261 and is held to 255.
    if (hooks_.SetBrushStrength) hooks_.SetBrushStrength(BrushStrengthOfDigit(slot));
    return;
  }
  if (slot < 0 || slot >= kReplacingPresetCount) return;
  editor_.LomoProcessorParams = presets_.Slot(slot);
  Show();
}

void TPresetActions::AddFromPreset(int slot) {
  if (MasksShown() || slot < kReplacingPresetCount || slot >= kPresetSlotCount) return;
  editor_.LomoProcessorParams =
      AddNonDefaultSettings(editor_.LomoProcessorParams, presets_.Slot(slot), editor_.ZeroParams);
  Show();
}

void TPresetActions::Show() const {
  if (hooks_.ShowWorkingRecord) hooks_.ShowWorkingRecord();
}

}  // namespace quintaro
