#pragma once
// Sharpening by intensity and neighbourhood: every pixel moves away from the mean of its
// neighbourhood, the (2n + 1) x (2n + 1) square around it (n = neighbourhood; edges
// replicate the border pixel):
//   out = ToByteRange(v + (v - mean) * intensity / 32).
// Intensity 32 adds the full difference once. Intensity 0 or neighbourhood 0 leaves the picture unchanged; a flat
// picture stays flat.
//
// Reach: `neighbourhood` pixels. A band sharpened on its own with that many extra rows
// above and below equals the whole-picture result in its rows, byte for byte.
// Intensity is limited to 0..kMaxSharpenIntensity, the neighbourhood to
// 0..kMaxSharpenNeighbourhood. The alpha plane is left as it is.

#include "platform/bands.h"
#include "platform/bitmap.h"
#include "platform/imageops/row_bands.h"

namespace quintaro {

inline constexpr int kMaxSharpenIntensity = 1000;
inline constexpr int kMaxSharpenNeighbourhood = 1000;

// How far the sharpening reaches (the neighbourhood as used).
int SharpenReach(int neighbourhood);

// Sharpens the whole bitmap in place, over the band runner or on the calling thread (the
// same result either way).
void Sharpen(Bitmap& bitmap, int intensity, int neighbourhood, RowThreads threads = RowThreads::BandRunner);

// Writes rows `rows` of the sharpened `source` into `target` (same size and format, not
// the source; ImageError otherwise). For callers that run their own bands.
void SharpenRows(const Bitmap& source, Bitmap& target, int intensity, int neighbourhood, RowRange rows);

}  // namespace quintaro
