#pragma once
// Per-level factor tables of the tone controls: entry i is the factor that level i is
// multiplied by. The basic tones combine them into one lookup table per channel; the
// per-channel contrast of the colour step reuses the contrast table.

#include <array>

namespace quintaro {

using ToneFactors = std::array<double, 256>;

// An S-curve around the tones median (0..255; a median of 0 or 255 leaves one half of the
// curve empty rather than dividing by zero). Entry 0 is 0; a negative contrast flattens.
void GetContrastFactors(int contrast, int tonesMedian, ToneFactors& factors);
// Lifts the bright end by up to 239/255 * lights / 32 levels; no effect at 0 and 255.
void GetLightsFactors(int lights, ToneFactors& factors);
// The same shape mirrored towards the dark end.
void GetShadowsFactors(int shadows, ToneFactors& factors);

}  // namespace quintaro
