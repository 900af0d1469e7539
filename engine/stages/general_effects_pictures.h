#pragma once
// The effects-folder pictures the general-effects stage draws for a record: a render to a
// file decodes them beside its source, and the preview decodes them while its refresh timer
// runs.

#include <string>
#include <vector>

#include "engine/params_record.h"

namespace quintaro {

std::vector<std::string> GeneralEffectsPictures(const TLomoProcessorParamsV2& params);

}  // namespace quintaro
