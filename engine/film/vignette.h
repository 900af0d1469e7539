#pragma once
// The vignette: every pixel scaled by a/256 * (r/g)^h + 1, r its distance from the centre,
// g the half diagonal, h = (100 - d)/20 + 1 with d = round(|a| * 100/255). A negative
// strength darkens towards the corners, a positive one brightens; a weak one has a high
// exponent and touches only the corners. Strength 0 leaves the picture as it is.

#include "engine/film/film_effect.h"
#include "platform/bands.h"
#include "platform/bitmap.h"

namespace quintaro {

inline constexpr int kMaxVignetteStrength = 255;

// The terms of one picture size and strength, computed once and read by every band.
struct VignetteShape {
  double gain = 0;       // a / 256
  double exponent = 6;   // h
  double centreX = 0;    // W / 2
  double centreY = 0;    // H / 2
  double halfDiagonal = 0;
  bool Identity() const { return gain == 0; }
};

// The strength is limited to -255..255 before the exponent is taken.
VignetteShape PrepareVignette(int strength, int width, int height);

// The factor of column x in a row whose squared distance from the centre is dy2.
double VignetteFactor(const VignetteShape& shape, int x, double dy2);

// The 3W channels of a row W wide (squared distance dy2 from the centre) scaled by `factors`,
// one per channel, that may differ from VignetteFactor's by a few units in the last place (a
// vector power's): the bytes are VignetteFactor's all the same. The rows of the vector form;
// here for its tests.
void ScaleVignetteRowNear(std::uint8_t* row, const double* factors, int width, const VignetteShape& shape,
                          double dy2);

// Band `band` (1..8; 0 all rows) of a colour picture of the shape's size (ImageError for
// another size or grey). The factor of (x, y) is also that of (W - x, y), (x, H - y) and
// (W - x, H - y), so band q takes rows StageBandRows(H div 2 + 1, q) of the upper half
// together with their mirror rows: the eight bands still write every row once.
void ApplyVignetteBand(Bitmap& image, const VignetteShape& shape, int band);

// Band `band` (1..8) at strength `strength`: the band body of the stage's vignette workers.
void ApplyVignetteToBand(Bitmap& image, int strength, int band);

// The whole picture, over the stage bands.
void ApplyVignette(Bitmap& image, int strength);

// The stage's vignette: ApplyVignetteToBand with VignetteStregth on the eight bands, the
// strength marked applied.
void VignetteEffect(const TLomoProcessorParamsV2& params, FilmEffectContext& context);

}  // namespace quintaro
