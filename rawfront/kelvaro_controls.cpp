/*
 * Reads and writes each control through its table row, giving sliders and check boxes one integer
 * interface.
 */
#include "rawfront/kelvaro_controls.h"

#include <algorithm>

namespace quintaro {

int ControlValue(const TKelvaroState& state, const TControlRow& row) {
  return row.slider ? state.*row.slider : (state.*row.check ? 1 : 0);
}

std::optional<TControlChange> SetControl(TKelvaroState& state, const TControlRow& row, int value) {
  value = std::clamp(value, row.minimum, row.maximum);
  // Compared after clamping: asking for Brightness 25 when it is 20 sets nothing off.
  if (ControlValue(state, row) == value) return std::nullopt;
  if (row.slider) state.*row.slider = value;
  else state.*row.check = value != 0;
  return row.change;
}

}  // namespace quintaro
