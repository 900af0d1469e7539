#pragma once
// One picture of the effects folder laid over the working image: fitted to the overlay size
// of the result, placed at (x, y), cropped at the image border and merged with a blend
// operation and a transparency (255 opaque).
//
// The pictures are drawn for a landscape frame. Fitted, a picture keeps its proportions: on
// a result of the other orientation it is first turned a quarter turn (clockwise), then
// scaled to cover the result and the part of the result's shape around its anchor is used
// (the centre, or for a flash the point its flare comes from, which so lands on the same
// share of the result). The rule depends only on the result's shape, so the look is the same
// at every size.

#include <memory>
#include <string_view>

#include "engine/film/film_geometry.h"
#include "engine/film/overlay_pictures.h"
#include "platform/bitmap.h"
#include "platform/imageops/blend_modes.h"

namespace quintaro {

struct OverlayFit {
  // Turned for a result whose orientation differs from the picture's (flashes stay put).
  bool turns = true;
  // Scaled to the result's size, proportions not kept (the quatro frame, whose four frames
  // sit on the four strips whatever the shape).
  bool stretched = false;
  // The whole picture at the covering scale, larger than the result, instead of its part of
  // the result's shape (scratches, which wrap around with the picture's own size).
  bool whole = false;
  // The point of the picture that lands on the same share of the result.
  double anchorX = 0.5, anchorY = 0.5;
  // Thin bright lines stay a pixel wide on a small result (scratches).
  bool keepThinLines = false;
};

inline constexpr OverlayFit kCovering{};

// Whether a picture of pictureWidth x pictureHeight is turned for a result of width x height:
// one is landscape and the other portrait.
bool TurnsFor(int pictureWidth, int pictureHeight, int width, int height);

// Which part of the (turned) picture the fit uses, at what size (OverlayPictures).
OverlayCut FitCut(int pictureWidth, int pictureHeight, int width, int height, const OverlayFit& fit);

// The picture `name` fitted to the overlay size of the result; nullptr when the picture is
// missing or unreadable (logged) or the result has no size.
std::shared_ptr<const Bitmap> FitOverlay(OverlayPictures& pictures, std::string_view name,
                                         const FilmGeometry& geometry, const OverlayFit& fit);

// False when the picture is missing or unreadable (logged; the image stays as it was).
bool AddOverlayPicture(Bitmap& image, OverlayPictures& pictures, std::string_view name,
                       int transparency, int x, int y, BlendMode operation,
                       const FilmGeometry& geometry, const OverlayFit& fit = kCovering);

}  // namespace quintaro
