#pragma once
// The quatro frame: four vertical strips of the picture side by side, each taken a little
// further right, under "quatro.jpg" (multiply). With b = ceil(W/4) and c6 = ceil(W/6), strip
// k (0..3) fills columns k*b .. (k+1)*b - 1 from the columns starting at c6 + (k+1)*s. A
// shift large enough to read past the right edge repeats the last column there.

#include "engine/film/film_geometry.h"
#include "engine/film/overlay_pictures.h"
#include "engine/film/random_generator.h"
#include "platform/bitmap.h"

namespace quintaro {

inline constexpr const char* kQuatroPictureName = "quatro.jpg";

// The shift in pixels. A stored fraction (limited to 0..1, NaN as 0) other than 0 gives
// round(W * fraction); 0 draws s = Random(ceil(W/6)) (without seeding) and stores s / W,
// or kKeptNoShift for a drawn 0, so the caller gets the shift back and the same record
// repeats it.
inline constexpr double kKeptNoShift = 1e-12;
int QuatroShift(double& quatroOneShift, int width, LomoRandom& random);

// The four strips with shift s (at least 0) in place of the picture.
void ApplyQuatroStrips(Bitmap& image, int shift);

// Shift, strips and frame; the frame is skipped (logged) when its picture is missing.
void ApplyQuatro(Bitmap& image, OverlayPictures& pictures, double& quatroOneShift,
                 const FilmGeometry& geometry, LomoRandom& random);

}  // namespace quintaro
