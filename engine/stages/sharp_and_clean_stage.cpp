// The sharp-and-clean stage: noise reduction, chroma cleaning, sharpening, smart contrast,
// glow and grain. So far only the grain, its last step, is built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplySharpAndClean(TLomoProcessorParamsV2 params) {
  if (IsTrue(params.ApplyNoise)) ApplyGrainPicture(params.Noise);
}

}  // namespace quintaro
