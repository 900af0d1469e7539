#pragma once
// The quatro frame: four vertical strips of the picture side by side, each taken a little
// further right, under "quatro.jpg" (multiply). With b = ceil(W/4) and c6 = ceil(W/6), strip
// k (0..3) fills columns k*b .. (k+1)*b - 1 from the columns starting at c6 + (k+1)*s. A
// shift large enough to read past the right edge repeats the last column there. A portrait
// gets the same turned a quarter: four bands one above the other, each taken a little
// further down, under the turned frame (the long side plays the width's part).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/film/film_effect.h"
#include "engine/film/film_geometry.h"
#include "engine/film/overlay_pictures.h"
#include "engine/film/random_generator.h"
#include "platform/bitmap.h"

namespace quintaro {

inline constexpr const char* kQuatroPictureName = "quatro.jpg";

// The shift in pixels. A stored fraction (limited to 0..1, NaN as 0) other than 0 gives
// round(W * fraction); 0 seeds the generator with the photograph's seed, draws
// s = Random(ceil(W/6)), at least 1 (on pictures wider than one pixel), and stores s / W, so
// the caller gets the shift back and the same record repeats it.
int QuatroShift(double& quatroOneShift, int width, LomoRandom& random, std::uint32_t seed);

// The four strips with shift s (at least 0) in place of the picture.
void ApplyQuatroStrips(Bitmap& image, int shift);
// The same along the rows: band k fills rows k*b .. from the rows starting at c6 + (k+1)*s,
// with b = ceil(H/4) and c6 = ceil(H/6).
void ApplyQuatroBands(Bitmap& image, int shift);

// Shift, strips and frame; the frame is skipped (logged) when its picture is missing.
void ApplyQuatro(Bitmap& image, OverlayPictures& pictures, double& quatroOneShift,
                 const FilmGeometry& geometry, LomoRandom& random, std::uint32_t seed);

// The stage's quatro, run for every record: with ApplyQuatro the shift of the record (or a
// drawn one) goes back in `applied`; without it the applied shift is 0.
void QuatroEffect(const TLomoProcessorParamsV2& params, FilmEffectContext& context);
// Its picture, with ApplyQuatro.
void QuatroPictures(const TLomoProcessorParamsV2& params, std::vector<std::string>& names);

}  // namespace quintaro
