// The basic colours of one band (second half of the basics stage). Empty until the colour
// adjustments are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyBasicColorsToBand(const TLomoProcessorParamsV2& /*params*/, int /*quarter*/) {}

}  // namespace quintaro
