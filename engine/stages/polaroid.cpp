// The polaroid look (colours stage). Empty until the colour adjustments are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyPolaroid() {}

}  // namespace quintaro
