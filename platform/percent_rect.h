#pragma once
// A rectangle in percent of a picture's width and height: left, top, right, bottom, each in
// 0..100 with fractions, so that a frame drawn to the pixel is kept to the pixel.

#include <cmath>

#include "platform/numeric.h"

namespace quintaro {

struct PercentRect {
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
  friend bool operator==(const PercentRect&, const PercentRect&) = default;
};

// Crops are kept to a ten-thousandth of a percent: a pixel of a picture up to a million
// pixels across, and few enough digits that a written crop reads back as the same numbers.
inline constexpr double kPercentSteps = 10000.0;

inline double RoundToPercentStep(double percent) { return RoundHalfEven(percent * kPercentSteps) / kPercentSteps; }

inline PercentRect RoundToPercentSteps(const PercentRect& crop) {
  return {RoundToPercentStep(crop.left), RoundToPercentStep(crop.top), RoundToPercentStep(crop.right),
          RoundToPercentStep(crop.bottom)};
}

// The column (or row) of a picture `size` pixels across that a side of the crop falls on. A
// crop keeps both of its sides' columns: 0..100 keeps the whole picture.
inline int PercentCropEdge(int size, double percent) {
  return static_cast<int>(RoundHalfEven((size - 1) * percent / 100.0));
}

// The side, in percent steps, that falls on column (or row) `index` of a picture `size`
// pixels across (size >= 2): PercentCropEdge gives `index` back for any picture up to a
// million pixels across.
inline double PercentAtCropEdge(int index, int size) { return RoundToPercentStep(index * 100.0 / (size - 1)); }

// Every side finite and in 0..100, left < right and top < bottom.
inline bool IsPercentCrop(const PercentRect& crop) {
  const auto percent = [](double v) { return std::isfinite(v) && v >= 0.0 && v <= 100.0; };
  return percent(crop.left) && percent(crop.top) && percent(crop.right) && percent(crop.bottom) &&
         crop.left < crop.right && crop.top < crop.bottom;
}

}  // namespace quintaro
