// The quatro frame: four narrow frames side by side, as from a camera with four lenses
// behind one shutter. No gate separates the lenses, so the dark gaps between the frames
// are soft and uneven and every frame darkens a little towards its own corners.
// Multiplied over the four strips of the photograph (each a quarter of the width).

#include <algorithm>
#include <cmath>

#include "tools/effects_generator/families.h"
#include "tools/effects_generator/gradient_noise.h"
#include "tools/effects_generator/plane.h"
#include "tools/effects_generator/random.h"

namespace quintaro::effects {

Bitmap MakeQuatroFrame(int width, int height, std::uint64_t seed) {
  Rng rng(seed);
  const GradientNoise edgeNoise(rng.Next()), density(rng.Next()), fine(rng.Next());
  const double s = width / 3000.0;
  const double strip = width / 4.0;
  const double gapHalf = 26 * s;      // half the dark gap between two frames
  const double margin = 0.03 * height;  // above and below
  const double soft = 11 * s;
  const double radius = 30 * s;
  double vignette[4], lift[4];
  for (int k = 0; k < 4; ++k) {
    vignette[k] = rng.Uniform(0.18, 0.3);
    lift[k] = rng.Uniform(0.97, 1.0);
  }
  ColourPlanes out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const int k = std::min(3, static_cast<int>(px / strip));
      const double cx = (k + 0.5) * strip, cy = height / 2.0;
      const double halfW = strip / 2 - gapHalf, halfH = height / 2.0 - margin;
      const double qx = std::abs(px - cx) - (halfW - radius), qy = std::abs(py - cy) - (halfH - radius);
      double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
      d += 7 * s * edgeNoise.Fractal(px / (90 * s), py / (90 * s), 4);
      const double inside = SmoothStep(soft, -soft, d);
      // each frame falls off towards its own corners
      const double u = (px - cx) / (strip / 2), v = (py - cy) / (height / 2.0);
      const double fall = lift[k] * (1.0 - vignette[k] * std::pow(std::min(1.0, 0.55 * u * u + 0.45 * v * v), 1.6));
      const double dark = 0.03 + 0.012 * density.Fractal(px / (300 * s), py / (300 * s), 4) +
                          0.005 * fine.Fractal(px / (2.2 * s), py / (2.2 * s), 1);
      const double tone[3] = {dark * 1.1, dark, dark * 0.9};
      for (int ch = 0; ch < 3; ++ch)
        out[ch].At(x, y) = static_cast<float>(tone[ch] + (fall - tone[ch]) * inside);
    }
  }
  return ToBitmap(out, seed);
}

}  // namespace quintaro::effects
