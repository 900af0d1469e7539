#pragma once
// The film border: "film.jpg" multiplied over the whole image.

#include "engine/film/film_geometry.h"
#include "engine/film/overlay_pictures.h"
#include "platform/bitmap.h"

namespace quintaro {

inline constexpr const char* kFilmPictureName = "film.jpg";

// False when the picture is missing (logged).
bool ApplyFilm(Bitmap& image, OverlayPictures& pictures, const FilmGeometry& geometry);

}  // namespace quintaro
