// The bad print (last step of the colours stage). Empty until the film effects are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyBadPrint() {}

}  // namespace quintaro
