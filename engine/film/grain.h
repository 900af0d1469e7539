#pragma once
// Random multiplicative grain: for every pixel, row by row from the top and left to right,
// one draw x = (Random(n) - n div 2 + 255) / 255, and each channel c := ToByteRange(c * x).
// The caller seeds the generator first; afterwards it stands one draw per pixel further on.
//
// The rows are spread over the stage bands, each band jumping the generator ahead to its
// first pixel, so the bytes are those of one sequential pass.

#include "engine/film/random_generator.h"
#include "platform/bands.h"
#include "platform/bitmap.h"

namespace quintaro {

void AddGrain(Bitmap& bmp, int nNoise, LomoRandom& random);

// The factor of one draw k (0..n-1): (k - n div 2 + 255) / 255.
inline double GrainFactor(std::int64_t k, int nNoise) {
  return static_cast<double>(k - nNoise / 2 + 255) / 255.0;
}

}  // namespace quintaro
