// The red-eye removal brush. Empty until the brush effects are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyRedEyesRemovalBrush() {}

}  // namespace quintaro
