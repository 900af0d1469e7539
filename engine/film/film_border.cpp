#include "engine/film/film_border.h"

#include "engine/film/overlay.h"

namespace quintaro {

bool ApplyFilm(Bitmap& image, OverlayPictures& pictures, const FilmGeometry& geometry) {
  return AddOverlayPicture(image, pictures, kFilmPictureName, 255, 0, 0, BlendMode::Multiply,
                           geometry);
}

}  // namespace quintaro
