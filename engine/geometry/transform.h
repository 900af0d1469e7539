#pragma once
// One resampling pass for lens distortion, scale, rotation and keystone: every
// destination pixel takes the source pixel its corrected position falls on (nearest,
// no filtering), or black when that lies outside the source. The picture keeps its
// size. Rotation alone enlarges the picture just enough to leave no black corners.

#include "platform/bands.h"
#include "platform/bitmap.h"
#include "engine/geometry/projective_map.h"

namespace quintaro {

struct PixelPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// Everything the per-pixel loop needs, computed once per call.
struct TransformSetup {
  int width = 0, height = 0;
  int cx = 0, cy = 0;          // centre, width div 2 and height div 2
  double cosA = 1.0, sinA = 0.0;
  double lensTerm = 0.0;       // K: radial term per squared pixel distance
  double scaleTerm = 1.0;      // S: scale times the fit factor
  double fit = 1.0;            // k: the fit factor of the rotation
  Homography keystone;         // from the rotated position to the source position
  double horizonSign = 1.0;    // sign of the keystone's divisor on the picture's side
  bool valid = false;          // false: every pixel comes out black
};

// lensCorrection: radial term (callers pass the lens value / 2000); scale: 1 keeps the
// size; rotation: degrees, positive turns the content counter-clockwise on screen;
// perspectiveCorrection: percent, positive narrows the top, negative the bottom.
TransformSetup PrepareTransform(int width, int height, double lensCorrection, double scale,
                                double rotation, double perspectiveCorrection);

// Destination rows `rows` from `source` (same size as `destination`, same format).
void TransformRows(const Bitmap& source, Bitmap& destination, RowRange rows,
                   const TransformSetup& setup);

// The whole picture over the eight stage bands. Colour and grey bitmaps alike; an alpha
// plane moves with the pixels. Pictures narrower or lower than 2 pixels are left as
// they are. A failed band leaves the bitmap unchanged and is rethrown.
void ThreadedTransform(Bitmap& bitmap, double lensCorrection, double scale, double rotation,
                       double perspectiveCorrection);

// Where the destination's top-left corner samples the source under the radial term
// alone: (cx + Round(-cx d), cy + Round(-cy d)) with d = scale + 3 lens (cx^2 + cy^2)
// (2 / min(W, H))^2. Negative coordinates mean the corner comes out black. An empty
// bitmap gives (0, 0).
PixelPoint LensCorrectionCropPoint(const Bitmap& bitmap, double lensCorrection, double scale);

}  // namespace quintaro
