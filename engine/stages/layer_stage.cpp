// The adjustment layer, applied after the stages on every application. Empty until it is built.
#include "engine/lomo_processor.h"

namespace quintaro {

void TLomoProcessor::ApplyLayer(TLayerParams /*layerParams*/) {}

}  // namespace quintaro
