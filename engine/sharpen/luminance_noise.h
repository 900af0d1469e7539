#pragma once
// Luminance noise reduction: two smoothing methods cross-fade over the strength a = 0..255.
// Up to 127 only an edge-preserving blur acts (strength 2a); from 128 it fades out while a
// grey median takes over (2(a - 127)); at 255 only the median acts. Both act through
// multiplier images (engine/multiplier/), so a strength change only reapplies them.

#include "engine/filters/scratch_set.h"
#include "platform/bitmap.h"

namespace quintaro {

struct LuminanceNoiseStrengths {
  bool blurStep = false;    // the edge-preserving blur runs (its multiplier is needed)
  int blur = 0;             // ... at this strength
  bool medianStep = false;  // the median multiplier runs
  int median = 0;           // ... at this strength
};

// The strengths of both methods for a (limited to 0..255).
LuminanceNoiseStrengths LuminanceNoiseStrengthsFor(int a);

// The edge-preserving blur of `image` (colour): its blur of `blurRadius` where the picture
// is flat, the picture itself where it has detail. Detail is wherever the picture is
// brighter than its blur by a grey level of at least 1; that mask is softened by a blur of
// `maskRadius` and weighs the picture against its blur.
Bitmap EdgePreservingBlur(const Bitmap& image, double blurRadius, double maskRadius,
                          T8IEBitmapArray& scratch);

// The grey median radius of the median multiplier: 3 for the detail engine or a prepared
// image taller than 1000 pixels, else 2.
int NoiseMedianRadius(int preparedHeight, bool detailEngine);

// The multiplier of the grey median of `prepared` (the quick grey of engine/filters/
// grayscale.h first) over `prepared`.
Bitmap CreateNoiseReductionMultiplier(const Bitmap& prepared, int medianRadius,
                                      T8IEBitmapArray& scratch);

}  // namespace quintaro
