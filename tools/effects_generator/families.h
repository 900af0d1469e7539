#pragma once
// The families of effects pictures. Each maker draws one picture of the given size from
// its seed; the same arguments always give the same pixels.

#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro::effects {

struct Tint {
  double r = 1, g = 1, b = 1;
};

// Thin light scratches, hairs and specks on black, drawn on a torus so the picture wraps
// without a seam (it is laid over the photograph wrapped around a random point and
// screened). variant 1..7.
Bitmap MakeScratches(int variant, int width, int height, std::uint64_t seed);

// Dark dust, fibres, hairs and stains on white (multiplied at half strength). variant 8..16.
Bitmap MakeDust(int variant, int width, int height, std::uint64_t seed);

// Warm light leaks bleeding in from edges and corners, on black (screened). variant 17..50.
Bitmap MakeLightLeak(int variant, int width, int height, std::uint64_t seed);

// A soft flare of one colour at one of the seven flash positions, on black (screened).
// (x, y) is the flare's centre as a share of the width and height.
Bitmap MakeFlash(Tint colour, double x, double y, int width, int height, std::uint64_t seed);

// A strip of slide film around the frame: dark rebate with sprocket holes and edge
// markings, white where the photograph shows (multiplied).
Bitmap MakeFilmBorder(int width, int height, std::uint64_t seed);

// Four vertical frames side by side with soft dark gaps, white inside (multiplied).
Bitmap MakeQuatroFrame(int width, int height, std::uint64_t seed);

// Film grain around mid grey that tiles without a seam (overlaid).
Bitmap MakeGrainTile(int width, int height, std::uint64_t seed);

}  // namespace quintaro::effects
