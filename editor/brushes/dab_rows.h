#pragma once
// The row loops of the brush: a stamp row laid onto a mask row (raising or lowering it where
// the colour test passes), the mask lowered through a table of range keys, and a row of blur
// painting. Each has a plain form and, where the processor has the instructions, a vector
// form that gives the same bytes; the dispatching name picks the vector form when it can.

#include <cstdint>

#include "editor/brushes/brush_colour.h"

namespace quintaro {

enum class TStampOp {
  Raise,  // m = max(m, s)
  Lower,  // m = min(m, s)
};

// The stamp row `s` onto the mask row `m` wherever the range key passes `range`.
void StampRow(TStampOp op, TColourRange range, std::uint8_t* m, const std::uint8_t* s, const std::uint8_t* key,
              int count);
void StampRowPlain(TStampOp op, TColourRange range, std::uint8_t* m, const std::uint8_t* s, const std::uint8_t* key,
                   int count);

// m = min(m, table[key]) with a table of 256 entries (255 where nothing is lowered).
void LowerRowByKey(std::uint8_t* m, const std::uint8_t* key, const std::uint8_t* table, int count);
void LowerRowByKeyPlain(std::uint8_t* m, const std::uint8_t* key, const std::uint8_t* table, int count);
bool LowerRowByKeyHasVectorForm();

// m = min(m, max(s, table[key])): a stamp row that never lowers below a per-key floor.
void LowerRowAboveFloor(std::uint8_t* m, const std::uint8_t* s, const std::uint8_t* key, const std::uint8_t* table,
                        int count);

// Blur painting's mix per column: t = (dx^2 + dy2) / r2 and keep = 1 - t for
// dx = first .. first + count - 1.
void BlurRatios(double* t, double* keep, int first, int count, double dy2, double r2);
void BlurRatiosPlain(double* t, double* keep, int first, int count, double dy2, double r2);

// Blur painting: m = min(255, round(keep * b + t * m)) per pixel, with keep = 1 - t given.
void BlurRow(std::uint8_t* m, const std::uint8_t* b, const double* keep, const double* t, int count);
void BlurRowPlain(std::uint8_t* m, const std::uint8_t* b, const double* keep, const double* t, int count);
bool BlurRowHasVectorForm();

}  // namespace quintaro
