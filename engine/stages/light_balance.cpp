// The light balance, first step of the brushes stage. Empty until it is built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyLightBalance(int /*strength*/) {}

}  // namespace quintaro
