#include "platform/resample_taps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/band_runner.h"
#include "platform/bands.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

// Centre of output pixel `position` in source pixel coordinates (pixel i has its centre
// at i), from one division of integers so that equal sizes give exactly `position`.
double SourceCentre(int source, int target, int position) {
  const std::int64_t numerator =
      (2 * static_cast<std::int64_t>(position) + 1) * source - target;
  return static_cast<double>(numerator) / (2.0 * target);
}

// The exact (unnormalised) weights of one output position over the source indices
// first .. first + count - 1, written to `w` (room for MaxTaps values).
struct Exact {
  int first = 0;
  int count = 0;
};

Exact Bilinear(int source, int target, int position, double* w) {
  const double c = std::clamp(SourceCentre(source, target, position), 0.0, source - 1.0);
  const int i0 = static_cast<int>(std::floor(c));
  const double f = c - i0;
  // On a pixel centre one tap: a source of one pixel has room for no second.
  w[0] = 1.0 - f;
  if (f == 0.0) return {i0, 1};
  w[1] = f;
  return {i0, 2};
}

// Output pixel p covers [p * source, (p + 1) * source) and source pixel i covers
// [i * target, (i + 1) * target) in units of 1 / target source pixels: the overlaps are
// whole numbers, so the weights are exact.
Exact Box(int source, int target, int position, double* w) {
  const std::int64_t lo = static_cast<std::int64_t>(position) * source;
  const std::int64_t hi = lo + source;
  const int first = static_cast<int>(lo / target);
  const int last = static_cast<int>((hi - 1) / target);
  for (int i = first; i <= last; ++i) {
    const std::int64_t a = std::max<std::int64_t>(lo, static_cast<std::int64_t>(i) * target);
    const std::int64_t b = std::min<std::int64_t>(hi, static_cast<std::int64_t>(i + 1) * target);
    w[i - first] = static_cast<double>(b - a);
  }
  return {first, last - first + 1};
}

// sinc(t) sinc(t / 3) for |t| < 3. With x = pi t / 3 and s = sin x this is
// sin(3x) sin(x) / (3 x^2) = s^2 (3 - 4 s^2) / (3 x^2). From tap to tap x grows by a
// fixed step, so sin x follows by rotation: one sine and cosine per position, not per tap.
Exact Lanczos(int source, int target, int position, double* w) {
  const double widen = std::max(static_cast<double>(source) / target, 1.0);
  const double support = 3.0 * widen;
  const double c = SourceCentre(source, target, position);
  const int first = std::max(0, static_cast<int>(std::floor(c - support)) + 1);
  const int last = std::min(source - 1, static_cast<int>(std::ceil(c + support)) - 1);
  const double step = std::numbers::pi / (3.0 * widen);
  const double stepSin = std::sin(step), stepCos = std::cos(step);
  const double x0 = (first - c) * step;
  double s = std::sin(x0), co = std::cos(x0);
  for (int i = first; i <= last; ++i) {
    const double x = (i - c) * step;  // pi t / 3
    double weight = 0.0;
    if (x == 0.0)
      weight = 1.0;
    else if (std::fabs(x) < std::numbers::pi)
      weight = s * s * (3.0 - 4.0 * s * s) / (3.0 * x * x);
    w[i - first] = weight;
    const double next = s * stepCos + co * stepSin;
    co = co * stepCos - s * stepSin;
    s = next;
  }
  return {first, last - first + 1};
}

Exact ExactWeights(int source, int target, int position, ResampleFilter filter, double* w) {
  switch (filter) {
    case ResampleFilter::Nearest:
      w[0] = 1.0;
      return {NearestSourceIndex(source, target, position), 1};
    case ResampleFilter::Linear:
      return source > target ? Box(source, target, position, w)
                             : Bilinear(source, target, position, w);
    case ResampleFilter::FastLinear:
      return Bilinear(source, target, position, w);
    case ResampleFilter::Lanczos3:
      return Lanczos(source, target, position, w);
  }
  throw std::invalid_argument("unknown resample filter");
}

// Quantised weights of one position into q, trimmed of zero weights at both ends (an
// exact tap of a bilinear or same-size kernel); returns the trimmed window.
Exact Quantise(const double* w, Exact window, int* q) {
  double total = 0.0;
  for (int k = 0; k < window.count; ++k) total += w[k];
  const double scale = kWeightOne / total;
  double running = 0.0;
  int previous = 0;
  for (int k = 0; k < window.count; ++k) {
    running += w[k];
    const int step = k + 1 == window.count ? kWeightOne
                                           : static_cast<int>(RoundHalfEven(running * scale));
    q[k] = step - previous;
    previous = step;
  }
  int lead = 0, tail = window.count;
  while (lead < tail && q[lead] == 0) ++lead;
  while (tail > lead && q[tail - 1] == 0) --tail;
  for (int k = lead; k < tail; ++k) q[k - lead] = q[k];
  return {window.first + lead, tail - lead};
}

}  // namespace

int MaxTaps(int source, int target, ResampleFilter filter) {
  const double scale = static_cast<double>(source) / target;
  int bound = 2;
  if (filter == ResampleFilter::Nearest) bound = 1;
  if (filter == ResampleFilter::Linear && source > target)
    bound = static_cast<int>(std::ceil(scale)) + 1;
  if (filter == ResampleFilter::Lanczos3)
    bound = static_cast<int>(6.0 * std::max(scale, 1.0)) + 3;
  return std::min(bound, source);
}

AxisTaps BuildAxisTaps(int source, int target, ResampleFilter filter, int tapMultiple,
                       int bands) {
  // First pass, over bands of positions: the quantised weights of every position with its
  // own window, `stride` apart.
  const int stride = MaxTaps(source, target, filter);
  std::vector<int> quantised(static_cast<std::size_t>(target) * stride);
  std::vector<Exact> windows(target);
  bands = std::clamp(target / 256, 1, std::max(bands, 1));
  RunBands(bands, [&](int band) {
    std::vector<double> exact(stride);
    const RowRange positions = EvenBandRows(target, bands, band);
    for (int p = positions.begin; p < positions.end; ++p)
      windows[p] = Quantise(exact.data(), ExactWeights(source, target, p, filter, exact.data()),
                            quantised.data() + static_cast<std::size_t>(p) * stride);
  });

  // Second pass: the same number of taps everywhere, windows kept inside the source.
  int taps = 1;
  for (const Exact& w : windows) taps = std::max(taps, w.count);
  taps = (taps + tapMultiple - 1) / tapMultiple * tapMultiple;
  AxisTaps table;
  table.taps = taps;
  table.first.resize(target);
  table.weights.assign(static_cast<std::size_t>(target) * taps, 0);
  for (int p = 0; p < target; ++p) {
    const Exact& window = windows[p];
    const int start = std::max(0, std::min(window.first, source - taps));
    table.first[p] = start;
    std::int16_t* out = table.weights.data() + static_cast<std::size_t>(p) * taps;
    const int* q = quantised.data() + static_cast<std::size_t>(p) * stride;
    int positive = 0, negative = 0;
    for (int k = 0; k < window.count; ++k) {
      // The row passes keep their sums in 16 and 32 bits; these bounds keep them there.
      (q[k] > 0 ? positive : negative) += q[k];
      if (positive > 2 * kWeightOne || negative < -kWeightOne)
        throw std::logic_error("resample weights out of the fixed-point range");
      out[window.first - start + k] = static_cast<std::int16_t>(q[k]);
    }
  }
  return table;
}

}  // namespace quintaro
