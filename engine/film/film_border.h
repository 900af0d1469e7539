#pragma once
// The film border: "film.jpg" multiplied over the whole image, the photograph seen as one
// frame of a strip of film. It fits a result of any proportions: turned to the result's
// orientation and scaled so the rebates keep their share of the short side, the strip's
// ends (the frame gaps and corners) stay as drawn, and along the long sides whole hole
// pitches are taken out or repeated, so every hole keeps its shape and spacing and all four
// sides of the frame show.

#include <vector>

#include "engine/film/film_effect.h"
#include "engine/film/film_geometry.h"
#include "engine/film/overlay_pictures.h"
#include "platform/bitmap.h"

namespace quintaro {

inline constexpr const char* kFilmPictureName = "film.jpg";

// False when the picture is missing (logged).
bool ApplyFilm(Bitmap& image, OverlayPictures& pictures, const FilmGeometry& geometry);

// The distance between two sprocket holes along the picture's long side, in its pixels,
// read from how the rebates (the outer quarters across) repeat; 0 when nothing repeats.
double FilmHolePitch(const Bitmap& picture);

// Which pixel of the scaled strip picture each result pixel takes: along[i] along its long
// side (`alongX`: the picture's width), across[j] across it, for a result `length` x `side`.
// Along, `cut` pixels are taken out at one place, or one `period` is repeated `copies` more
// times (cut and copies are never both above 0).
struct FilmStripMaps {
  std::vector<int> along, across;
};
FilmStripMaps FilmStripMapsFor(const Bitmap& scaled, bool alongX, int length, int side, int cut, int period,
                               int copies);

// The stage's film border.
void FilmBorderEffect(const TLomoProcessorParamsV2& params, FilmEffectContext& context);
void FilmBorderPictures(const TLomoProcessorParamsV2& params, std::vector<std::string>& names);

}  // namespace quintaro
