#pragma once
// The baseline record: what every preparation of the source resets the applied record to,
// and what a rebuild of the prepared image makes the comparison base, so that the first
// application afterwards compares the new record with these values: the baseline column of
// the field table (engine/params_fields.h) and the curves' points. Fields without a baseline
// (among them Lights, Shadows, the brush strengths, PopupColorsTolerance, FrameWidth, the
// spare Integers) and the padding keep the values of the last application.

#include "engine/params_record.h"

namespace quintaro {

void ResetToBaseline(TLomoProcessorParamsV2& record);

}  // namespace quintaro
