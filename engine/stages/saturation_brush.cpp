// The saturation brush. Empty until the brush effects are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplySaturationBrush(int /*alpha*/) {}

}  // namespace quintaro
