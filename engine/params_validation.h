#pragma once
// The copy of a record that the engine renders. A record may come from any file, so every
// field the engine reads is brought into its range here: Integers and strengths clamped,
// Booleans read as 0 or 1, unknown enumeration codes read as none (an unknown blend code
// blends as normal), set bits outside the set dropped, a non-finite or out-of-range
// quatro shift clamped, curve points kept on their grid. The record the caller stores is
// never changed; fields the engine does not read are copied as they are.

#include "engine/params_record.h"

namespace quintaro {

TLomoProcessorParamsV2 ValidatedForRendering(const TLomoProcessorParamsV2& record);

}  // namespace quintaro
