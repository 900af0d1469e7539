/*
 * Derives an edit box's name from its slider's, gbrTint giving edtTint.
 */
#include "editor/controls/control_table.h"

namespace quintaro {

std::string EditBoxName(int slider) {
  if (!IsParameterSlider(slider)) return {};
  return "edt" + std::string(kSliders[static_cast<std::size_t>(slider)].name.substr(3));
}

}  // namespace quintaro
