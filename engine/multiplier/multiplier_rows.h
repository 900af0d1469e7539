#pragma once
// The vector form of running colour pixels through multiplier scalings (MultiplierScaling):
// each channel is multiplied by its pixel's factor, clamped and rounded half to even with the
// very operations that build the table rows, so the bytes are the plain table loop's. Chosen
// at run time (AVX-512F/VL); without it the plain loop does everything. Switched off for tests
// with SetVectorKernelsEnabled(false) (platform/imageops/vector_kernels.h).

#include <cstddef>
#include <cstdint>

#include "engine/multiplier/multiplier_image.h"

namespace quintaro {

// One step on one row: the scaling's factors (looked up, or computed where they are linear in
// the multiplier value) and the multiplier's row.
struct MultiplierRowStep {
  const double* factors;
  const std::uint8_t* multiplier;
  bool linear;
  double slope, offset;

  static MultiplierRowStep Of(const MultiplierScaling& scaling, const std::uint8_t* multiplierRow) {
    return {scaling.Factors(), multiplierRow, scaling.Linear(), scaling.Slope(), scaling.Offset()};
  }
};

// out[3x..3x+2] := source[3x..3x+2] through the tables of every step in order, for the first
// pixels of `count` that the vector form takes; returns how many (0 without a vector form).
// The caller's plain loop does the rest. `out` may be `source`; nothing is read past pixel
// `count` of the rows.
int ScaleColourPixelsVector(const std::uint8_t* source, std::uint8_t* out, int count,
                            const MultiplierRowStep* steps, std::size_t stepCount);

}  // namespace quintaro
