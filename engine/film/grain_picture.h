#pragma once
// The film grain picture: grey around 128, made from the picture's own pixel positions so
// that every view of one photograph shows one grain.
//
// At full size the grain is seeded noise at each picture pixel, softened by a 3 x 3 binomial
// kernel: fine clumps about a pixel and a half across at any size. A view smaller than the
// picture does not make the full-size grain to reduce it: it makes noise of its own size
// whose deviation is what averaging the full-size grain over each of its pixels gives, so
// the preview shows the export as it looks reduced to the preview's size. A part of the
// picture at full size (the 1:1 view) takes the full-size grain at its place.
//
// Its strength is set on the picture, not on the pixel: on a view whose long side is
// kGrainReferenceSide pixels it has the deviation kGrainReferenceDeviation, whatever the
// photograph's own size; a photograph with more pixels gets a stronger, finer grain at
// 100 %, as a finer scan of the same film does.

#include <cstdint>

#include "engine/film/film_geometry.h"
#include "platform/bitmap.h"

namespace quintaro {

inline constexpr int kGrainReferenceSide = 1620;
inline constexpr double kGrainReferenceDeviation = 18.0;

// Where a view's pixels lie on the whole picture at full size.
struct GrainView {
  int width = 0, height = 0;          // the view (the working image)
  int fullWidth = 0, fullHeight = 0;  // the whole picture at full size
  // A part of the picture at full size: the view's top-left pixel is this picture pixel.
  bool fullSizePart = false;
  int originX = 0, originY = 0;
  std::uint32_t seed = 0;  // the source file's
  friend bool operator==(const GrainView&, const GrainView&) = default;
};

// The view of a working image of width x height on the engine's picture.
GrainView GrainViewOf(const FilmGeometry& geometry, int width, int height, int originX, int originY,
                      std::uint32_t seed);

// The grain picture of the view: colour, grey around 128.
Bitmap GrainPicture(const GrainView& view);

// The deviation (levels) the full-size grain has at one picture pixel of a picture whose
// long side is `fullLongSide`, and the one it has averaged over boxes of scale x scale
// pixels (scale >= 1).
double FullSizeGrainDeviation(int fullLongSide);
double AveragedGrainDeviation(int fullLongSide, double scaleX, double scaleY);

// A copy of `working` with `grain` overlaid (overlay operation, opaque) at (0, 0).
Bitmap GrainOverlaid(const Bitmap& working, const Bitmap& grain);

}  // namespace quintaro
