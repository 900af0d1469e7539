/*
 * These tests run TPresetActions on real parameter panels and a preset file in a temporary folder.
 * Settings travel from the sliders through Rebuilt into the editor's working record, which is what
 * gets saved to a slot. Using or adding a slot changes that record, and the ShowWorkingRecord hook
 * pours it back into the panels, where Rebuilt reads it again. A test must therefore assign
 * Rebuilt() to the record after moving sliders and before calling an action.
 */
#include "editor/history/preset_actions.h"

#include <gtest/gtest.h>

#include <cstring>

#include "editor/controls/control_table.h"
#include "editor/controls/panel_record.h"
#include "editor/controls/parameter_panels.h"
#include "test_folders.h"

namespace quintaro {
namespace {

// The lookup result is dereferenced unchecked, so the name must be one the control table knows.
int Slider(std::string_view name) { return *SliderIndex(name); }

// The presets over real panels: using a slot pours it into the controls, and the record is
// rebuilt from them as the refresh does.
class PresetActionsTest : public testing::Test {
 protected:
  PresetActionsTest() {
    editor_.ZeroParams = ZeroParams();
    TPresetHooks hooks;
    hooks.MasksPanelVisible = [this] { return masks_; };
    hooks.SetBrushStrength = [this](int strength) { brush_strength_ = strength; };
    hooks.ShowWorkingRecord = [this] {
      panels_.ParamsToControls(editor_.LomoProcessorParams);
      // The count lets a test prove that an action was refused, even where the record would look
      // the same.
      ++shown_;
    };
    actions_ = std::make_unique<TPresetActions>(editor_, presets_, std::move(hooks));
  }
  // What the refresh makes of the controls.
  TLomoProcessorParamsV2 Rebuilt() const { return panels_.ControlsToParams(); }

  testing_support::TempFolder folder_;
  TEditorState editor_;
  TParameterPanels panels_{editor_, {}};
  TPresets presets_{folder_ / "Quintaro", ZeroParams()};
  std::unique_ptr<TPresetActions> actions_;
  bool masks_ = false;
  // The strength starts at -1 because digit 0 sets a real strength of 0.
  int brush_strength_ = -1, shown_ = 0;
};

TEST_F(PresetActionsTest, ASavedPresetGivesAnotherPictureTheSameSettingsButItsRotation) {
  panels_.SliderMoved(Slider("gbrContrast"), 60);
  panels_.SliderMoved(Slider("gbrSaturation"), -30);
  panels_.SetRotationAngle(5);
  editor_.LomoProcessorParams = Rebuilt();
  const TLomoProcessorParamsV2 first = editor_.LomoProcessorParams;
  actions_->SavePreset(3);  // Ctrl+3
  EXPECT_EQ(std::filesystem::file_size(presets_.FileName()), 21600u);

  // Another picture: other settings, its own rotation.
  panels_.ResetAllPanels();
  panels_.SliderMoved(Slider("gbrBrightness"), 100);
  panels_.SetRotationAngle(-7);
  editor_.LomoProcessorParams = Rebuilt();
  actions_->UsePreset(3);  // 3
  TLomoProcessorParamsV2 second = Rebuilt();
  EXPECT_EQ(second.Rotation, -7);
  // The rotation was just checked to be this picture's own, -7 and not the saved 5. Evening it out
  // lets memcmp compare the whole record at once, including the brightness of 100 that the preset
  // had to replace.
  second.Rotation = first.Rotation;
  EXPECT_EQ(std::memcmp(&second, &first, sizeof first), 0);
}

TEST_F(PresetActionsTest, WithTheMasksPanelADigitSetsTheBrushStrength) {
  masks_ = true;
  panels_.SliderMoved(Slider("gbrContrast"), 60);
  editor_.LomoProcessorParams = Rebuilt();
  const TLomoProcessorParamsV2 before = editor_.LomoProcessorParams;
  // Each digit is worth 29, so 5 gives 145 and 8 gives 232; 9 would give 261 and stops at 255.
  const std::pair<int, int> digits[] = {{0, 0}, {1, 29}, {5, 145}, {8, 232}, {9, 255}};
  for (auto [digit, strength] : digits) {
    actions_->UsePreset(digit);
    EXPECT_EQ(brush_strength_, strength) << digit;
  }
  actions_->AddFromPreset(12);  // nothing with the masks panel
  EXPECT_EQ(shown_, 0);
  EXPECT_EQ(std::memcmp(&editor_.LomoProcessorParams, &before, sizeof before), 0);
  actions_->SavePreset(4);  // saving still works
  EXPECT_EQ(presets_.Slot(4).Contrast, 60);
}

TEST_F(PresetActionsTest, AddingTakesOnlyWhatDiffersFromTheResetAndANeverSavedSlotNothing) {
  panels_.SliderMoved(Slider("gbrContrast"), 60);
  editor_.LomoProcessorParams = Rebuilt();
  actions_->SavePreset(12);  // Ctrl+Alt+2 with only contrast

  // The reset clears contrast, so the 60 found later can only have come from slot 12.
  panels_.ResetAllPanels();
  panels_.SliderMoved(Slider("gbrSaturation"), -30);
  editor_.LomoProcessorParams = Rebuilt();
  const TLomoProcessorParamsV2 other = editor_.LomoProcessorParams;
  actions_->AddFromPreset(15);  // Alt+5, never saved
  TLomoProcessorParamsV2 rebuilt = Rebuilt();
  EXPECT_EQ(std::memcmp(&rebuilt, &other, sizeof other), 0);

  actions_->AddFromPreset(12);  // Alt+2
  rebuilt = Rebuilt();
  EXPECT_EQ(rebuilt.Contrast, 60);
  // Slot 12 was saved with saturation at its reset value, so adding it leaves this picture's -30
  // alone.
  EXPECT_EQ(rebuilt.Saturation, -30);
  // Slots 10..19 are not used by the digits, and 0..9 not added.
  const int before = shown_;
  // Slot 12 holds a saved preset, so it is its number that keeps UsePreset from applying it.
  actions_->UsePreset(12);
  actions_->AddFromPreset(2);
  EXPECT_EQ(shown_, before);
}

}  // namespace
}  // namespace quintaro
