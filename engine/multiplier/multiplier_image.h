#pragma once
// Multiplier images: an 8-bit grey picture that stores how a filter changed the brightness of
// each pixel of a reference picture (127 = unchanged, m = all three channels times m / 127),
// so that the change can be reapplied at any strength 0..255 (and beyond) on a picture that
// other steps have changed since, and undone again.
//
// A multiplier that does not have the size of the picture it is applied to is refused with an
// ImageError before any pixel changes (a stale multiplier would read past its rows).

#include <array>
#include <cstdint>

#include "engine/stage_workers.h"
#include "platform/bands.h"
#include "platform/bitmap.h"

namespace quintaro {

// `output` becomes a grey picture of the top layer's size: Round(127 * sum(top) / sum(bottom))
// clamped to 0..255 per pixel, 127 where the bottom pixel is black. Top and bottom must have
// the same size (colour or grey, a grey value counting in all three channels).
void PrepairMultiplierBitmap(const Bitmap& topLayer, const Bitmap& bottomLayer, Bitmap& output);

// Factor of multiplier value m at a strength: m * (strength / 32385) + (255 - strength) / 255.
// Strength 255 gives m / 127, strength 0 gives 1.
double MultiplierFactor(int m, int strength);

// The scaled value of every channel value c under every multiplier value m, built once per
// strength: table[m * 256 + c] = ToByteRange(c * factor[m]).
class MultiplierScaling {
 public:
  // Scaling by MultiplierFactor (ApplyMultiplierImage).
  static MultiplierScaling Forward(int strength);
  // Scaling by 1 / MultiplierFactor (ReverseMultiplierImage). Multiplier value 0, and any value
  // whose factor is not positive (the forward scaling sent those pixels to black), is left
  // alone, so nothing is ever divided by zero.
  static MultiplierScaling Reverse(int strength);

  const std::uint8_t* ForMultiplier(std::uint8_t m) const { return &table_[std::size_t{m} * 256]; }
  // Factors()[m] is the factor the table row of m was built from (for the vector form).
  const double* Factors() const { return factors_.data(); }
  // Forward scalings only: Factors()[m] == m * Slope() + Offset(), in these two roundings, so
  // the vector form can compute the factors instead of looking them up.
  bool Linear() const { return linear_; }
  double Slope() const { return slope_; }
  double Offset() const { return offset_; }
  bool Identity() const { return identity_; }

 private:
  explicit MultiplierScaling(const std::array<double, 256>& factors);
  std::array<std::uint8_t, 256 * 256> table_;
  std::array<double, 256> factors_;
  bool identity_ = true;
  bool linear_ = false;
  double slope_ = 0.0, offset_ = 0.0;
};

// Throws ImageError unless `multiplier` is a grey picture of `layer`'s size.
void CheckMultiplierFits(const Bitmap& layer, const Bitmap& multiplier);

// Scales rows `rows` of `layer` (colour or grey) by the multiplier at the same row and column.
// The sizes must already have been checked.
void ScaleRowsByMultiplier(Bitmap& layer, const Bitmap& multiplier, const MultiplierScaling& scaling,
                           RowRange rows);

// Scales `layer` in place on the eight stage bands, setting `flags` as the bands finish.
void ApplyMultiplierImage(Bitmap& layer, const Bitmap& multiplier, int strength, QuarterFlags& flags);

// Undoes ApplyMultiplierImage up to rounding and clamping, on the calling thread.
void ReverseMultiplierImage(Bitmap& layer, const Bitmap& multiplier, int strength);

}  // namespace quintaro
