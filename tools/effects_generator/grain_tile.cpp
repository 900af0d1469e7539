// The grain tile: film grain around mid grey, laid over the photograph with the overlay
// operation (mid grey changes nothing). Fine grain with coarser clumps on top, as silver
// grains cluster; the noise is blurred around the tile's edges so the tile repeats
// without a seam.

#include <algorithm>
#include <cmath>

#include "tools/effects_generator/families.h"
#include "tools/effects_generator/plane.h"
#include "tools/effects_generator/random.h"

namespace quintaro::effects {

namespace {

// White noise blurred on a torus, scaled to a standard deviation of 1.
Plane Layer(Rng& rng, int width, int height, double sigma) {
  Plane p(width, height);
  for (float& v : p.Values()) v = static_cast<float>(rng.Normal());
  BlurPlane(p, sigma, Edges::Wrap);
  double sum = 0, squares = 0;
  for (float v : p.Values()) {
    sum += v;
    squares += static_cast<double>(v) * v;
  }
  const double n = static_cast<double>(p.Values().size());
  const double mean = sum / n, sd = std::sqrt(std::max(1e-12, squares / n - mean * mean));
  for (float& v : p.Values()) v = static_cast<float>((v - mean) / sd);
  return p;
}

}  // namespace

Bitmap MakeGrainTile(int width, int height, std::uint64_t seed) {
  Rng rng(seed);
  Plane fine = Layer(rng, width, height, 0.7);
  const Plane clumps = Layer(rng, width, height, 1.8);
  Plane& grain = fine;
  for (std::size_t i = 0; i < grain.Values().size(); ++i) {
    const double g = 0.8 * grain.Values()[i] + 0.6 * clumps.Values()[i];
    // a soft S keeps the extremes from clipping while the grain stays crisp
    grain.Values()[i] = static_cast<float>(0.5 + 0.2 * std::tanh(0.55 * g));
  }
  return ToBitmap(grain, seed);
}

}  // namespace quintaro::effects
