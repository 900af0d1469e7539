#pragma once
// The ghost: a doubled, smeared copy of the picture. The working image is enlarged 1.2
// times (Lanczos3, relative to the result size), its central part of the result's size cut
// out, motion-blurred at 45 degrees and laid over the image at transparency 102. The blur's
// radius and sigma are 8 and 7 pixels on a result kGhostReferenceHeight pixels high and
// grow with the result's height, like the shift, so every size shows the same ghost.

#include "engine/film/film_effect.h"
#include "engine/film/film_geometry.h"
#include "platform/bitmap.h"

namespace quintaro {

inline constexpr double kGhostReferenceHeight = 1080.0;
inline constexpr double kGhostBlurRadius = 8.0;
inline constexpr double kGhostBlurSigma = 7.0;
inline constexpr double kGhostBlurAngle = 45.0;

void ApplyGhost(Bitmap& image, const FilmGeometry& geometry);

// The stage's ghost.
void GhostEffect(const TLomoProcessorParamsV2& params, FilmEffectContext& context);

}  // namespace quintaro
