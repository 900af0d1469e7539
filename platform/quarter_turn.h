#pragma once
// Lossless turns by quarter turns: every pixel is kept, width and height swap for 90 and
// 270 degrees. Positive angles turn the picture counter-clockwise on screen, as the
// geometric transform does, so a turn by a multiple of 90 degrees followed by the
// transform of the remaining angle turns by the sum.

#include "platform/bitmap.h"

namespace quintaro {

// `degrees` must be a multiple of 90 (any sign); throws ImageError otherwise.
// The alpha plane turns with the pixels.
Bitmap QuarterTurn(const Bitmap& source, int degrees);

// The picture as it is meant to be seen, from its pixels as stored and the Exif
// orientation tag (1..8): turned by quarter turns and mirrored where the tag says so.
// Other values (0 for no tag) leave it as it is.
Bitmap UprightForExifOrientation(const Bitmap& stored, int orientation);

// Splits an angle into whole quarter turns (in degrees, 0, 90, 180 or 270) and the rest
// (-45 .. 45], so that quarter + rest = angle modulo 360.
struct QuarterTurnSplit {
  int quarter = 0;
  double rest = 0.0;
};
QuarterTurnSplit SplitQuarterTurns(double degrees);

}  // namespace quintaro
