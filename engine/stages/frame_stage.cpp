// The white frame, applied last on every application. Empty until it is built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyFrame(int /*frameWidth*/) {}

}  // namespace quintaro
