#pragma once
// One picture of the effects folder laid over the working image: scaled (Lanczos3, aspect
// not kept) to the overlay size of the result, placed at (x, y), cropped at the image border
// and merged with a blend operation and a transparency (255 opaque).

#include <string_view>

#include "engine/film/film_geometry.h"
#include "engine/film/overlay_pictures.h"
#include "platform/bitmap.h"
#include "platform/imageops/blend_modes.h"

namespace quintaro {

// False when the picture is missing or unreadable (logged; the image stays as it was).
bool AddOverlayPicture(Bitmap& image, OverlayPictures& pictures, std::string_view name,
                       int transparency, int x, int y, BlendMode operation,
                       const FilmGeometry& geometry);

}  // namespace quintaro
