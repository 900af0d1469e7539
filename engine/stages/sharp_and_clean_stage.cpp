// The sharp-and-clean stage: noise reduction, chroma cleaning, sharpening, smart contrast,
// glow and grain. Empty until those effects are built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplySharpAndClean(TLomoProcessorParamsV2 /*params*/) {}

}  // namespace quintaro
