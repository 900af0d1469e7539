#pragma once
// The main window's shortcuts: one row per key and modifier set, naming the window action it
// runs. The key router takes these before any key handler sees the key. A key held down
// repeats its action only where the row says so (steps, not toggles).

#include <array>
#include <optional>
#include <string_view>

#include "editor/controls/physical_keys.h"

namespace quintaro {

struct TShortcutRow {
  TKey key;
  std::uint8_t shift;  // TShiftState bits, matched exactly
  std::string_view action;
  bool repeats = false;
};

namespace key_map_rows {

inline constexpr std::array<std::string_view, 10> kSavePreset{"actSavePreset0", "actSavePreset1", "actSavePreset2",
                                                              "actSavePreset3", "actSavePreset4", "actSavePreset5",
                                                              "actSavePreset6", "actSavePreset7", "actSavePreset8",
                                                              "actSavePreset9"};
inline constexpr std::array<std::string_view, 10> kSavePresetToAdd{
    "actSavePresetToAdd0", "actSavePresetToAdd1", "actSavePresetToAdd2", "actSavePresetToAdd3",
    "actSavePresetToAdd4", "actSavePresetToAdd5", "actSavePresetToAdd6", "actSavePresetToAdd7",
    "actSavePresetToAdd8", "actSavePresetToAdd9"};
inline constexpr std::array<std::string_view, 10> kUsePreset{"actUsePreset0", "actUsePreset1", "actUsePreset2",
                                                             "actUsePreset3", "actUsePreset4", "actUsePreset5",
                                                             "actUsePreset6", "actUsePreset7", "actUsePreset8",
                                                             "actUsePreset9"};
inline constexpr std::array<std::string_view, 10> kAddFromPreset{
    "actAddFromPreset0", "actAddFromPreset1", "actAddFromPreset2", "actAddFromPreset3", "actAddFromPreset4",
    "actAddFromPreset5", "actAddFromPreset6", "actAddFromPreset7", "actAddFromPreset8", "actAddFromPreset9"};
inline constexpr std::array<std::string_view, 6> kBrushModes{"actLighten",      "actDarken",     "actSoften",
                                                             "actSharpenBrush", "actSaturation", "actRedEyeRemoval"};

inline constexpr auto kSingleRows = std::to_array<TShortcutRow>({
    {TKey::O, ssCtrl, "actLoadFile"},
    {TKey::Escape, ssNone, "actClose"},
    {TKey::F5, ssNone, "actApplyRandomEffects"},
    {TKey::O, ssCtrl | ssShift, "actAddPictureLayer"},
    {TKey::S, ssCtrl, "actSave"},
    {TKey::Z, ssCtrl, "actUndo", true},
    {TKey::Y, ssCtrl, "actRedo", true},
    {TKey::R, ssNone, "actReset"},
    {TKey::Space, ssNone, "actPhotosMagnifyChange"},
    {TKey::F2, ssNone, "actSettings"},
    {TKey::Tab, ssNone, "actCrop"},
    {TKey::S, ssAlt, "actAddTemplate"},
    {TKey::Right, ssCtrl, "actNextFileFromTheFolder"},
    {TKey::Left, ssCtrl, "actPriorFileFormTheFolder"},
    {TKey::Left, ssNone, "actLeftPressed", true},
    {TKey::Right, ssNone, "actRightPressed", true},
    {TKey::Up, ssNone, "actUpPressed", true},
    {TKey::Down, ssNone, "actDownPressed", true},
    {TKey::W, ssNone, "actColorPicker"},
    {TKey::R, ssCtrl, "actResetWithCropAndRotation"},
    {TKey::Period, ssCtrl, "actRotateRight"},
    {TKey::Comma, ssCtrl, "actRotateLeft"},
    {TKey::T, ssCtrl, "actTranslate"},
    {TKey::Delete, ssCtrl, "actClearMask"},
    {TKey::C, ssCtrl, "actCopyMask"},
    {TKey::V, ssCtrl, "actPasteMask"},
    {TKey::I, ssCtrl, "actInvertMAsk"},
    {TKey::F5, ssCtrl, "actRandomLightsDirtAndScratches"},
    {TKey::F12, ssAlt, "actSendErrorLog"},
    // A held keeps the tone picker on for further picks: its repeats do nothing.
    {TKey::A, ssNone, "aPickTone"},
    {TKey::BracketRight, ssNone, "aMakeBrushBigger", true},
    {TKey::BracketLeft, ssNone, "aMakeBrushSmaller", true},
    {TKey::F8, ssNone, "actSetOneStarRating"},
    {TKey::F9, ssNone, "actSetTwoStarRating"},
    {TKey::F10, ssNone, "actSetThreeStarRating"},
    {TKey::F11, ssNone, "actSetFourStarRating"},
    {TKey::F12, ssNone, "actSetFiveStarRating"},
    // The film roll's own, acting while it shows wherever the focus is.
    {TKey::E, ssCtrl, "actExportSelected"},
    {TKey::A, ssCtrl, "aSelectAll"},
});

constexpr std::size_t kRowCount = kSingleRows.size() + 40 + kBrushModes.size();

}  // namespace key_map_rows

// Every shortcut: the single rows, the forty preset keys and the six brush modes.
inline constexpr auto kShortcuts = [] {
  using namespace key_map_rows;
  std::array<TShortcutRow, kRowCount> rows{};
  std::size_t n = 0;
  for (const TShortcutRow& row : kSingleRows) rows[n++] = row;
  for (int d = 0; d <= 9; ++d) {
    const auto i = static_cast<std::size_t>(d);
    rows[n++] = {Digit(d), ssCtrl, kSavePreset[i]};
    rows[n++] = {Digit(d), ssCtrl | ssAlt, kSavePresetToAdd[i]};
    rows[n++] = {Digit(d), ssNone, kUsePreset[i]};
    rows[n++] = {Digit(d), ssAlt, kAddFromPreset[i]};
  }
  for (std::size_t b = 0; b < kBrushModes.size(); ++b)
    rows[n++] = {Digit(static_cast<int>(b) + 1), ssShift, kBrushModes[b]};
  return rows;
}();

// The shortcut of a stroke; none when the key and modifiers run no action.
std::optional<TShortcutRow> ShortcutOf(const TKeyStroke& stroke);

}  // namespace quintaro
