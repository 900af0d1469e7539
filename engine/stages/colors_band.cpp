// The colours step of one band (colours stage). Empty until the colour adjustments are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyColorsToBand(const TLomoProcessorParamsV2& /*params*/, int /*quarter*/) {}

}  // namespace quintaro
