#pragma once
// The row loops of a paint dab worked out per pixel (lower flow, edge-sensitive, a tone range
// other than the full one): the fall of one row by column and the painted row itself. Each
// has a plain form and, where the processor has AVX2, a vector form doing the very same double
// operations in the same order, so both give the same bytes; the dispatching name picks the
// vector form when it can.

#include <array>
#include <cstdint>

#include "editor/brushes/brush_colour.h"

namespace quintaro {

// What every pixel of a paint dab shares, worked out once per dab.
struct TPaintTerms {
  double w = 0;  // S / 255
  double k = 0;  // the lower flow's step
  int refHue = 0, refBrightness = 0;
  const double* weight = nullptr;  // tone weight per brightness 0..99
  const double* room = nullptr;    // 1 - sqrt(C / 255) per mask value 0..255
  // Every weight is 1 (the full tone range): u * x is x, so the vector form leaves u out and
  // reads the lower flow's step per mask value, (room[C] * k) * w, from `flowStep`.
  bool unitWeight = false;
  std::array<double, 256> flowStep{};
};

// The terms of a dab of strength 0..255 with the lower flow's step k, the reference colour's
// hue and brightness and the tone range's weights (the terms point into `tones`, which must
// outlive them).
TPaintTerms MakePaintTerms(int strength, double k, const TBrushColour& reference, const TToneTable& tones);

// The way of painting a row takes.
struct TPaintWay {
  bool EdgeSensitive = false;
  bool LowerFlow = false;
  TColourRange Colour = TColourRange::AllColors;
};

// F = 400 - sqrt(dx^2 + dy2) * q for dx = first .. first + count - 1, into `fall`.
void FallRow(double* fall, int first, int count, double dy2, double q);
void FallRowPlain(double* fall, int first, int count, double dy2, double q);

// `count` pixels of a paint dab: mask `m`, the source's hue and brightness, `fall` per pixel.
// A pixel is only ever raised, and only where the colour test passes.
void PaintRow(TPaintWay way, std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright,
              const double* fall, int count, const TPaintTerms& p);
void PaintRowPlain(TPaintWay way, std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright,
                   const double* fall, int count, const TPaintTerms& p);

// Whether the two rows above have their vector form on this processor.
bool PaintRowHasVectorForm();

}  // namespace quintaro
