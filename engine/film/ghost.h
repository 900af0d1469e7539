#pragma once
// The ghost: a doubled, smeared copy of the picture. The working image is enlarged 1.2
// times (Lanczos3, relative to the result size), its central part of the result's size cut
// out, motion-blurred (radius 8, sigma 7, angle 45 degrees, scaled by H / full height except
// in the detail engine) and laid over the image at transparency 102.

#include "engine/film/film_geometry.h"
#include "platform/bitmap.h"

namespace quintaro {

void ApplyGhost(Bitmap& image, const FilmGeometry& geometry);

}  // namespace quintaro
