// The darken brush. Empty until the brush effects are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyDarkenBrush(int /*alpha*/) {}

}  // namespace quintaro
