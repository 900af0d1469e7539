// The bad print (last step of the colours stage): blue and green moved by a few pixels, the
// same way for every render of one photograph.
#include "engine/film/bad_print.h"
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyBadPrint() {
  quintaro::ApplyBadPrint(imgBaseWithEffects, Random, SourceSeed());
  LomoProcessorParams.ApplyBadPrint = 1;
}

}  // namespace quintaro
