#include "platform/resample_taps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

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

// Exact (unnormalised) weights of one output position over source indices first ...
struct Exact {
  int first = 0;
  std::vector<double> weights;  // reused from position to position
};

void Bilinear(int source, int target, int position, Exact& e) {
  const double c = std::clamp(SourceCentre(source, target, position), 0.0, source - 1.0);
  e.first = static_cast<int>(std::floor(c));
  const double f = c - e.first;
  e.weights.assign({1.0 - f, f});
}

// Output pixel p covers [p * source, (p + 1) * source) and source pixel i covers
// [i * target, (i + 1) * target) in units of 1 / target source pixels: the overlaps are
// whole numbers, so the weights are exact.
void Box(int source, int target, int position, Exact& e) {
  const std::int64_t lo = static_cast<std::int64_t>(position) * source;
  const std::int64_t hi = lo + source;
  e.first = static_cast<int>(lo / target);
  const int last = static_cast<int>((hi - 1) / target);
  e.weights.clear();
  for (int i = e.first; i <= last; ++i) {
    const std::int64_t a = std::max<std::int64_t>(lo, static_cast<std::int64_t>(i) * target);
    const std::int64_t b = std::min<std::int64_t>(hi, static_cast<std::int64_t>(i + 1) * target);
    e.weights.push_back(static_cast<double>(b - a));
  }
}

// sinc(t) sinc(t / 3) for |t| < 3. With x = pi t / 3 and s = sin x this is
// sin(3x) sin(x) / (3 x^2) = s^2 (3 - 4 s^2) / (3 x^2). From tap to tap x grows by a
// fixed step, so sin x follows by rotation: one sine and cosine per position, not per tap.
void Lanczos(int source, int target, int position, Exact& e) {
  const double widen = std::max(static_cast<double>(source) / target, 1.0);
  const double support = 3.0 * widen;
  const double c = SourceCentre(source, target, position);
  e.first = std::max(0, static_cast<int>(std::floor(c - support)) + 1);
  const int last = std::min(source - 1, static_cast<int>(std::ceil(c + support)) - 1);
  const double step = std::numbers::pi / (3.0 * widen);
  const double stepSin = std::sin(step), stepCos = std::cos(step);
  double x = (e.first - c) * step;
  double s = std::sin(x), co = std::cos(x);
  e.weights.clear();
  for (int i = e.first; i <= last; ++i) {
    const double t = (i - c) / widen;
    if (std::fabs(t) >= 3.0) {
      e.weights.push_back(0.0);
    } else if (t == 0.0) {
      e.weights.push_back(1.0);
    } else {
      x = (i - c) * step;
      e.weights.push_back(s * s * (3.0 - 4.0 * s * s) / (3.0 * x * x));
    }
    const double next = s * stepCos + co * stepSin;
    co = co * stepCos - s * stepSin;
    s = next;
  }
}

void ExactWeights(int source, int target, int position, ResampleFilter filter, Exact& e) {
  switch (filter) {
    case ResampleFilter::Nearest:
      e.first = NearestSourceIndex(source, target, position);
      e.weights.assign({1.0});
      return;
    case ResampleFilter::Linear:
      if (source > target)
        Box(source, target, position, e);
      else
        Bilinear(source, target, position, e);
      return;
    case ResampleFilter::FastLinear:
      Bilinear(source, target, position, e);
      return;
    case ResampleFilter::Lanczos3:
      Lanczos(source, target, position, e);
      return;
  }
  throw std::invalid_argument("unknown resample filter");
}

}  // namespace

AxisTaps BuildAxisTaps(int source, int target, ResampleFilter filter, int tapMultiple) {
  // First pass: quantised weights of every position with their own first index, trimmed
  // of zero weights at both ends (an exact tap of a bilinear or same-size kernel).
  std::vector<int> first(target), count(target);
  std::vector<int> quantised;
  const double widen = std::max(static_cast<double>(source) / target, 1.0);
  quantised.reserve(static_cast<std::size_t>(target) * (static_cast<std::size_t>(6 * widen) + 3));
  std::vector<std::size_t> offset(target);
  Exact exact;
  int taps = 1;
  for (int p = 0; p < target; ++p) {
    ExactWeights(source, target, p, filter, exact);
    const std::size_t n = exact.weights.size();
    double total = 0.0;
    for (double w : exact.weights) total += w;
    offset[p] = quantised.size();
    double running = 0.0;
    int previous = 0;
    for (std::size_t k = 0; k < n; ++k) {
      running += exact.weights[k];
      const int step =
          k + 1 == n ? kWeightOne : static_cast<int>(RoundHalfEven(running * kWeightOne / total));
      quantised.push_back(step - previous);
      previous = step;
    }
    std::size_t lead = 0, tail = n;
    while (lead < tail && quantised[offset[p] + lead] == 0) ++lead;
    while (tail > lead && quantised[offset[p] + tail - 1] == 0) --tail;
    first[p] = exact.first + static_cast<int>(lead);
    offset[p] += lead;
    count[p] = static_cast<int>(tail - lead);
    taps = std::max(taps, count[p]);
  }

  // Second pass: the same number of taps everywhere, windows kept inside the source.
  taps = (taps + tapMultiple - 1) / tapMultiple * tapMultiple;
  AxisTaps table;
  table.taps = taps;
  table.first.resize(target);
  table.weights.assign(static_cast<std::size_t>(target) * taps, 0);
  for (int p = 0; p < target; ++p) {
    const int start = std::max(0, std::min(first[p], source - taps));
    table.first[p] = start;
    std::int16_t* out = table.weights.data() + static_cast<std::size_t>(p) * taps;
    int positive = 0, negative = 0;
    for (int k = 0; k < count[p]; ++k) {
      const int w = quantised[offset[p] + k];
      // The row passes keep their sums in 16 and 32 bits; these bounds keep them there.
      (w > 0 ? positive : negative) += w;
      if (positive > 2 * kWeightOne || negative < -kWeightOne)
        throw std::logic_error("resample weights out of the fixed-point range");
      out[first[p] - start + k] = static_cast<std::int16_t>(w);
    }
  }
  return table;
}

}  // namespace quintaro
