#pragma once
// The heavy development the export benchmarks render (noise reduction, sharpening, glow,
// colours, tones, vignette, grain, a flash, the layer); the byte table of rendered records
// pins what it writes, so speed work on the render can be checked against it.

#include "engine/lomo_processor.h"

namespace quintaro::bench {

inline TLomoProcessorParamsV2 HeavyRecord() {
  TLomoProcessorParamsV2 r = NeutralParams();
  r.TonalCurvePoints[1] = {199, 185};
  r.ApplyLuminanceNoiseReduction = 1, r.LuminanceNoiseReduction = 60;
  r.LuminanceNoiseTreshold = 255;
  r.ApplyChromaNoiseReduction = 1, r.ChromaNoiseReduction = 80;
  r.ApplySharpen = 1, r.Sharpness = 30, r.SharpenRadius = 20, r.SharpenMasking = 30;
  r.ApplyGlow = 1, r.Glow = 60;
  r.ApplyTemperature = 1, r.Temperature = 25;
  r.ApplySaturation = 1, r.Saturation = 20;
  r.Lights = 12, r.Shadows = -10, r.Contrast = 20, r.Brightness = 10;
  r.ApplyCrossProcess = 1, r.CrossProcessStrength = 128;
  r.ApplyVignette = 1, r.VignetteStregth = -90;
  r.ApplyNoise = 1, r.Noise = 40;
  r.ApplyOrangeFlash = 1, r.OrangeFlashParms = {3, 160};
  r.ApplyLayer = 1;
  r.LayerParams.LayerBlendMode = ielSoftLight;
  r.LayerParams.LayerTransparency = 120;
  r.LayerParams.LayerBlur = 10;
  return r;
}

}  // namespace quintaro::bench
