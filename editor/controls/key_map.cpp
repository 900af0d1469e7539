/*
 * Finds a stroke's shortcut by scanning the table.
 */
#include "editor/controls/key_map.h"

namespace quintaro {

std::optional<TShortcutRow> ShortcutOf(const TKeyStroke& stroke) {
  // Modifiers compare whole: Ctrl+S matches, Ctrl+Shift+S finds none.
  for (const TShortcutRow& row : kShortcuts)
    if (row.key == stroke.key && row.shift == stroke.shift) return row;
  return std::nullopt;
}

}  // namespace quintaro
