#pragma once
// The film grain picture: "grain.jpg" zoomed (Lanczos) by zoom/128, repeated from the
// top-left corner over the full-size area and brought to the result size, then overlaid on
// a copy of the working image; the engine turns the change into its grain multiplier. A
// larger result gets a coarser grain, soft at every size.

#include <climits>

#include "engine/film/film_geometry.h"
#include "platform/bitmap.h"

namespace quintaro {

inline constexpr const char* kGrainPictureName = "grain.jpg";

// round(max(64, max(RW, RH) * 128 / 1000)).
int GrainZoom(int resultWidth, int resultHeight);

// round(side * zoom/128), at least 1: a side of the zoomed tile.
int ZoomedGrainSide(int side, int zoom);

// The tile at round(width * zoom/128) x round(height * zoom/128) (Lanczos), cut to at most
// coverWidth x coverHeight: it is repeated from the top-left corner, so nothing past the
// area it covers is ever read or made (a large result would otherwise zoom the tile far past
// the picture's own size).
Bitmap ZoomGrainTile(const Bitmap& grain, int zoom, int coverWidth = INT_MAX,
                     int coverHeight = INT_MAX);

// `tile` repeated from the top-left corner over width x height.
Bitmap RepeatTile(const Bitmap& tile, int width, int height);

// The tiles over the full-size area, then: the detail engine its top-left RW x RH part, the
// others all of it resampled (linear) to RW x RH.
// A tile that is passed in by move is used up (a render without caches keeps no tile).
Bitmap GrainHelperFromTile(Bitmap tile, const FilmGeometry& geometry);

// A copy of `working` with `helper` overlaid (overlay operation, opaque) at (0, 0).
Bitmap GrainOverlaid(const Bitmap& working, const Bitmap& helper);

}  // namespace quintaro
