/*
 * Pairs the rows of the slider, check box and flash tables with references to the record fields
 * they name, all worked out by the compiler. Each array runs parallel to its table, so one index
 * serves both. The check functions then walk table and references together, and the static_asserts
 * turn a mismatch into a failed build, so an edited table row is tested wherever this header is
 * included.
 */
#pragma once
// The record fields of the control table, resolved once at compile time; a name that is
// not in the field table, or a field of the wrong type, fails the build.

#include <array>

#include "editor/controls/control_table.h"
#include "editor/controls/record_field_access.h"

namespace quintaro {

struct TSliderFields {
  TFieldRef value;
  TFieldRef flag;  // none when the slider sets no switch
};

inline constexpr std::array<TSliderFields, kSliderCount> kSliderFields = [] {
  std::array<TSliderFields, kSliderCount> fields{};
  for (std::size_t i = 0; i < kSliders.size(); ++i) fields[i] = {FieldRef(kSliders[i].field), FieldRef(kSliders[i].flag)};
  return fields;
}();

inline constexpr std::array<TFieldRef, kCheckCount> kCheckFields = [] {
  std::array<TFieldRef, kCheckCount> fields{};
  for (std::size_t i = 0; i < kChecks.size(); ++i) fields[i] = FieldRef(kChecks[i].field);
  return fields;
}();

inline constexpr std::array<TFieldRef, kFlashCount> kFlashPositionFields = [] {
  std::array<TFieldRef, kFlashCount> fields{};
  for (std::size_t i = 0; i < kFlashes.size(); ++i) fields[i] = FieldRef(kFlashes[i].position);
  return fields;
}();

namespace control_fields_check {

constexpr bool SlidersResolve() {
  for (std::size_t i = 0; i < kSliders.size(); ++i) {
    if (!kSliderFields[i].value.Exists() || kSliderFields[i].value.type != FieldType::Integer) return false;
    const bool hasFlag = !kSliders[i].flag.empty();
    // A switch name and a rule for setting it must come together: a row with only one of them is
    // refused.
    if (hasFlag != (kSliders[i].rule != frNone)) return false;
    if (hasFlag && (!kSliderFields[i].flag.Exists() || kSliderFields[i].flag.type != FieldType::Boolean))
      return false;
    if (kSliders[i].min > 0 || kSliders[i].max <= 0) return false;  // the percent scale needs 0 inside
  }
  return true;
}
constexpr bool ChecksResolve() {
  for (std::size_t i = 0; i < kChecks.size(); ++i) {
    const TFieldRef f = kCheckFields[i];
    if (!f.Exists()) return false;
    // A Boolean can only be switched on with 1, while an Integer may take another value, such as
    // the 32 of chkSoftenBrushNoise.
    if (f.type == FieldType::Boolean ? kChecks[i].onValue != 1 : f.type != FieldType::Integer) return false;
  }
  return true;
}
constexpr bool FlashesResolve() {
  for (std::size_t i = 0; i < kFlashes.size(); ++i) {
    if (!kFlashPositionFields[i].Exists() || kFlashPositionFields[i].type != FieldType::Integer) return false;
    if (!SliderIndex(kFlashes[i].slider)) return false;
  }
  for (const TFinishEditingRow& row : kFinishEditingSliders)
    if (!SliderIndex(row.slider)) return false;
  return true;
}

static_assert(SlidersResolve(), "a slider names a missing field or switch");
static_assert(ChecksResolve(), "a check box names a missing field");
static_assert(FlashesResolve(), "a flash or focus row names a missing field or slider");
// The rotation slider must stay at index 49, just past the parameter sliders, because
// IsParameterSlider tells them apart by index alone.
static_assert(SliderIndex("gbrRotationAngle") == kRotationSlider);

}  // namespace control_fields_check

}  // namespace quintaro
