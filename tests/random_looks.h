#pragma once
// Test helper: a random look as F5 draws it, with the switches on for what it drew a value
// for (the editor's panels do the same when they rebuild the record).

#include <cstdint>

#include "engine/lomo_processor.h"

namespace quintaro::testing_support {

inline TLomoProcessorParamsV2 RandomRecord(TLomoProcessor& engine, const TLomoProcessorParamsV2& base,
                                           int seed) {
  engine.RandomGenerator().Seed(static_cast<std::uint32_t>(seed) * 2654435761u);
  TLomoProcessorParamsV2 r = engine.RandomParams(base);
  r.ApplyContrast = r.Contrast != 0;
  r.ApplyTemperature = r.Temperature != 0;
  r.ApplySaturation = r.Saturation != 0;
  r.ApplyBrightness = r.Brightness != 0;
  r.ApplyRGBIntensity = 1;
  r.ApplyDesaturation = r.DesaturationType != 0;
  r.ApplyBlur = r.Blur != 0;
  r.ApplyNoise = 1;
  r.ApplyVignette = r.VignetteStregth != 0;
  r.ApplyScratchesDustDirt = r.ScratchesDustDirtIndex != 0;
  return r;
}

}  // namespace quintaro::testing_support
