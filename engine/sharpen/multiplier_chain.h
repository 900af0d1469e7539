#pragma once
// Several multiplier images applied one after the other in one pass: each pixel is read once
// from the source, scaled by every step's multiplier in turn and written to the outputs. The
// bytes are those of copying the source and applying each multiplier image to the copy in
// order (engine/multiplier/), since each step changes a channel value through a table of its
// multiplier value alone. This is the sharpness slider's drag on the cached image of
// everything else.

#include <cstddef>
#include <vector>

#include "engine/stage_workers.h"
#include "platform/bitmap.h"

namespace quintaro {

// Luminance noise (two), sharpening, smart contrast, glow and grain, with room to spare.
inline constexpr std::size_t kMaxChainSteps = 8;

struct MultiplierStep {
  const Bitmap* multiplier = nullptr;  // grey, the source's size
  int strength = 0;
};

// output := source scaled by every step in order; `alsoInto`, when given, receives the same
// bytes. Throws ImageError before any pixel is written when a multiplier does not fit the
// source. The outputs are made the source's size and format when they are not.
void ApplyMultiplierChain(const Bitmap& source, const std::vector<MultiplierStep>& steps,
                          Bitmap& output, Bitmap* alsoInto, QuarterFlags& flags);

}  // namespace quintaro
