#pragma once
// The actions of the undo history and the preset slots with their keys: one table the
// window walks to make its actions (the key map can take the keys over by these names).

#include <Qt>

#include <string>
#include <vector>

namespace quintaro {

enum class THistoryCommand { Undo, Redo, SavePreset, UsePreset, AddFromPreset };

struct THistoryAction {
  std::string name;
  THistoryCommand command;
  int tag = 0;  // the preset slot
  Qt::KeyboardModifiers modifiers;
  Qt::Key key;
  std::string hint;
};

// actUndo (Ctrl+Z), actRedo (Ctrl+Y); actSavePreset0..9 (Ctrl+digit, slots 0..9),
// actSavePresetToAdd0..9 (Ctrl+Alt+digit, slots 10..19), actUsePreset0..9 (digit, slots
// 0..9), actAddFromPreset0..9 (Alt+digit, slots 10..19).
inline std::vector<THistoryAction> HistoryActions() {
  std::vector<THistoryAction> rows{
      {"actUndo", THistoryCommand::Undo, 0, Qt::ControlModifier, Qt::Key_Z, "Undo"},
      {"actRedo", THistoryCommand::Redo, 0, Qt::ControlModifier, Qt::Key_Y, "Redo"},
  };
  for (int d = 0; d <= 9; ++d) {
    const auto key = static_cast<Qt::Key>(Qt::Key_0 + d);
    const std::string digit = std::to_string(d);
    rows.push_back({"actSavePreset" + digit, THistoryCommand::SavePreset, d, Qt::ControlModifier, key, {}});
    rows.push_back({"actSavePresetToAdd" + digit, THistoryCommand::SavePreset, 10 + d,
                    Qt::ControlModifier | Qt::AltModifier, key, {}});
    rows.push_back({"actUsePreset" + digit, THistoryCommand::UsePreset, d, Qt::NoModifier, key, {}});
    rows.push_back({"actAddFromPreset" + digit, THistoryCommand::AddFromPreset, 10 + d, Qt::AltModifier, key, {}});
  }
  return rows;
}

}  // namespace quintaro
