#pragma once
// A develop preset of another photo editor turned into a parameter record: a table of the
// preset's keys and the record fields they set, walked in order (a later row that names the
// same field overwrites an earlier one). Every value is rounded half to even and held in its
// field's range; the record's Apply switches stay off (the editor derives them from the
// values when it pours the record into its controls).

#include "engine/params_record.h"
#include "services/templates/develop_preset_text.h"

namespace quintaro {

// The record a preset conversion starts from: every field 0 or off, except the six flash
// positions (1), CrossProcessStrength (1), LayerParams.LayerSaturation (100) and the four
// tone and colour curves, which are straight.
TLomoProcessorParamsV2 ClearParams();

// A colour temperature in kelvin as the record's Temperature: the square root of half the
// distance from 5500 K, negative below it, rounded half to even (held in the int range).
int KelvinToTemperature(double kelvin);

// The record of a develop preset. Throws TPresetValueError when a value it reads is no number.
TLomoProcessorParamsV2 ConvertDevelopPreset(const TDevelopPresetText& preset);

}  // namespace quintaro
