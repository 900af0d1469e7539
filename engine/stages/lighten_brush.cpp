// The lighten brush. Empty until the brush effects are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyLightenBrush(int /*alpha*/) {}

}  // namespace quintaro
