#pragma once
// Adding the settings of one record to another (the adding presets and "Add settings from
// template"): every field of the add list whose value in the source differs from the reset
// record's is taken, every other field keeps its value. Groups (the RGB intensities, each
// flash, the popup colours, the adjustment layer) are compared and taken whole.

#include <array>
#include <span>
#include <string_view>

#include "engine/params_record.h"

namespace quintaro {

// The fields the add rule looks at, in record order: those the field table marks as added
// (engine/params_fields.h). The others (the fill light, the popup
// tolerance, the aberration switch, the brush strengths, the curves, the spare integers)
// never change.
extern const std::span<const std::string_view> kAddedFieldNames;

// `current` with the fields of `source` that differ from `resetRecord`. The adjustment layer
// is taken only when the source has its layer on (a record saved with the layer off carries
// another code as its blend mode, and adding must not switch off the current layer); a
// source that is all zero bytes (a slot never saved) adds nothing. The quatro shift is
// compared as a number, so NaN always counts as different.
TLomoProcessorParamsV2 AddNonDefaultSettings(const TLomoProcessorParamsV2& current, const TLomoProcessorParamsV2& source,
                                             const TLomoProcessorParamsV2& resetRecord);

}  // namespace quintaro
