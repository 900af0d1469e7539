// The soften brush. Empty until the brush effects are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplySoftenBrush(int /*alpha*/, int /*noise*/) {}

}  // namespace quintaro
