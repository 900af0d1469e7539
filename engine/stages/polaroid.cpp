// The polaroid look (colours stage).
#include "engine/colour/polaroid.h"
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyPolaroid() {
  quintaro::ApplyPolaroid(imgBaseWithEffects);
  LomoProcessorParams.ApplyPolaroid = 1;
}

}  // namespace quintaro
