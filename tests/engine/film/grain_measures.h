#pragma once
// Measures of a grain laid over a flat grey picture: its deviation and its correlation
// length, read from the green channel.

#include <algorithm>
#include <cmath>

#include "platform/bitmap.h"

namespace quintaro::film_test {

inline double GreenMean(const Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) sum += b.Row(y)[b.Channels() * x + 1];
  return sum / static_cast<double>(b.PixelCount());
}

inline double GreenDeviation(const Bitmap& b) {
  const double mean = GreenMean(b);
  double squares = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const double d = b.Row(y)[b.Channels() * x + 1] - mean;
      squares += d * d;
    }
  return std::sqrt(squares / static_cast<double>(b.PixelCount()));
}

// The autocorrelation of the green channel at a shift of (dx, dy).
inline double GreenCorrelation(const Bitmap& b, int dx, int dy) {
  const double mean = GreenMean(b), deviation = GreenDeviation(b);
  double sum = 0;
  long count = 0;
  for (int y = 0; y + dy < b.Height(); ++y)
    for (int x = 0; x + dx < b.Width(); ++x, ++count)
      sum += (b.Row(y)[b.Channels() * x + 1] - mean) * (b.Row(y + dy)[b.Channels() * (x + dx) + 1] - mean);
  return sum / static_cast<double>(count) / (deviation * deviation);
}

// The shift (pixels, along rows and along columns, the longer) at which the autocorrelation
// falls to 1/e, between whole shifts by straight lines.
inline double CorrelationLength(const Bitmap& b) {
  double longest = 0;
  for (const bool alongRows : {true, false}) {
    double before = 1.0;
    for (int d = 1; d < 64; ++d) {
      const double r = alongRows ? GreenCorrelation(b, d, 0) : GreenCorrelation(b, 0, d);
      if (r < 1.0 / std::exp(1.0)) {
        longest = std::max(longest, d - 1 + (before - 1.0 / std::exp(1.0)) / (before - r));
        break;
      }
      before = r;
      if (d == 63) longest = 64;
    }
  }
  return longest;
}

}  // namespace quintaro::film_test
