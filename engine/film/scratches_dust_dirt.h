#pragma once
// The scratches, dust-and-dirt and light-leak overlays: picture "scratchdustdirt" N ".jpg",
// fitted to the result in its proportions (overlay.h).
//   N < 8   scratches: the picture wrapped around a random point (seeded by the source), screen;
//   8..16   dust and dirt: once at (0, 0), transparency 127, multiply;
//   N > 16  light leaks: once at (0, 0), transparency 200, screen.
// An index below 1 names no picture: logged and skipped.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/film/film_effect.h"
#include "engine/film/film_geometry.h"
#include "engine/film/overlay_pictures.h"
#include "engine/film/random_generator.h"
#include "platform/bitmap.h"

namespace quintaro {

inline constexpr int kLastScratchesIndex = 7;
inline constexpr int kLastDustAndDirtIndex = 16;

std::string ScratchesDustDirtPictureName(int index);

// The random point of the scratches: seeds the generator, then draws x = Random(RW) and
// y = Random(RH).
struct ScratchPoint {
  int x = 0, y = 0;
  friend bool operator==(const ScratchPoint&, const ScratchPoint&) = default;
};
ScratchPoint DrawScratchPoint(LomoRandom& random, std::uint32_t seed, const FilmGeometry& geometry);

// False when nothing was drawn (no such picture; logged).
bool ApplyScratchesDustDirt(Bitmap& image, OverlayPictures& pictures, int index,
                            const FilmGeometry& geometry, LomoRandom& random, std::uint32_t seed);

// The stage's dirt, scratches or light leak: picture ScratchesDustDirtIndex, marked applied.
void ScratchesDustDirtEffect(const TLomoProcessorParamsV2& params, FilmEffectContext& context);
// Its picture, for an index of one.
void ScratchesDustDirtPictures(const TLomoProcessorParamsV2& params, std::vector<std::string>& names);
// Fits the picture ScratchesDustDirtEffect would draw for `params` into `pictures`, drawing
// nothing (and drawing no random numbers).
void ScratchesDustDirtFits(const TLomoProcessorParamsV2& params, OverlayPictures& pictures,
                           const FilmGeometry& geometry);

}  // namespace quintaro
