#pragma once
// Random effects: a randomly varied copy of a parameter record (a few tone and colour
// changes, perhaps a black-and-white style, a colour cast, cross processing or polaroid,
// grain, flashes, vignette and one of the film effects). Every decision is one draw of the
// engine's generator in a fixed order, so one generator state always gives one record; the
// caller seeds it (the editor from the clock).

#include <bitset>

#include "engine/film/random_generator.h"
#include "engine/params_record.h"

namespace quintaro {

// What the engine lends: its working image's size, its result height and the flash
// positions drawn since the picture was prepared.
struct RandomParamsContext {
  int workingWidth = 0;
  int workingHeight = 0;
  int resultHeight = 0;
  const std::bitset<256>* positionTaken = nullptr;  // none: every position is free
  bool Landscape() const { return workingWidth > workingHeight; }
};

// Only the fields the random effects decide may differ from `params`; no switch is set
// back to False and the derived switches (ApplyContrast, ApplyNoise, ApplyVignette, ...)
// are left to the caller.
TLomoProcessorParamsV2 RandomParams(const TLomoProcessorParamsV2& params,
                                    const RandomParamsContext& context, LomoRandom& random);

// A flash position 1..7 not in `taken`: drawn again while the drawn one is taken. The
// search is bounded: when all seven are taken, or after kFlashPositionTries draws, the
// next free position after the last draw (or the last draw itself when none is free).
inline constexpr int kFlashPositionTries = 64;
int GetFreeFlashPosition(const std::bitset<256>& taken, LomoRandom& random);

}  // namespace quintaro
