// The general-effects stage: vignette, scratches, film, ghost, quatro and flashes. Empty until
// the film effects are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyGeneralEffects(TLomoProcessorParamsV2 /*params*/) {}

}  // namespace quintaro
