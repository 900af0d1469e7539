// The sharpen brush. Empty until the brush effects are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplySharpenBrush(int /*alpha*/, double /*radius*/) {}

}  // namespace quintaro
