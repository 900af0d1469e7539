#pragma once
// The commands of the twenty preset slots (services/templates/presets.h): save the working record to
// a slot, use a replacing slot, add an adding slot's settings to the working record. While
// the masks panel is shown a digit sets the brush strength instead, adding does nothing and
// saving still saves. Touched on the UI thread only.

#include <functional>
#include <string>

#include "editor/session/editor_state.h"
#include "services/templates/presets.h"

namespace quintaro {

// A digit's brush strength: 29 per step, held to the slider's 0..255.
inline constexpr int kBrushStrengthPerDigit = 29;
inline constexpr int kMaxBrushStrength = 255;
constexpr int BrushStrengthOfDigit(int digit) {
  return digit * kBrushStrengthPerDigit > kMaxBrushStrength ? kMaxBrushStrength : digit * kBrushStrengthPerDigit;
}

struct TPresetHooks {
  std::function<bool()> MasksPanelVisible;
  std::function<void(int strength)> SetBrushStrength;
  // The working record was replaced: the controls show it and the preview refreshes in 20 ms.
  std::function<void()> ShowWorkingRecord;
  // After each save of the slots: whether they were written, else the file and the reason.
  std::function<void(bool saved, const std::string& failure)> PresetsSaved;
};

class TPresetActions {
 public:
  TPresetActions(TEditorState& editor, TPresets& presets, TPresetHooks hooks)
      : editor_(editor), presets_(presets), hooks_(std::move(hooks)) {}

  // Ctrl+digit (slots 0..9), Ctrl+Alt+digit (slots 10..19).
  void SavePreset(int slot);
  // A digit: the slot's record becomes the working record (slots 0..9 only).
  void UsePreset(int slot);
  // Alt+digit: the slot's settings are added to the working record (slots 10..19).
  void AddFromPreset(int slot);

 private:
  bool MasksShown() const { return hooks_.MasksPanelVisible && hooks_.MasksPanelVisible(); }
  void Show() const;

  TEditorState& editor_;
  TPresets& presets_;
  TPresetHooks hooks_;
};

}  // namespace quintaro
