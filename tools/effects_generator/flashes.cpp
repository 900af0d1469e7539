// Coloured flashes: a soft flare of coloured light, as from a gelled flash or a lamp just
// out of the frame: a broad halo, a denser core whose brightest part tends to white, faint
// rays and an outline that is not quite round. Worked out at a quarter of the size.

#include <algorithm>
#include <cmath>

#include "tools/effects_generator/families.h"
#include "tools/effects_generator/gradient_noise.h"
#include "tools/effects_generator/plane.h"
#include "tools/effects_generator/random.h"

namespace quintaro::effects {

Bitmap MakeFlash(Tint colour, double x, double y, int width, int height, std::uint64_t seed) {
  const int fw = std::max(8, width / 4), fh = std::max(8, height / 4);
  const double aspect = static_cast<double>(width) / height;
  Rng rng(seed);
  const GradientNoise outline(rng.Next()), rays(rng.Next()), texture(rng.Next());
  const bool centre = x > 0.25 && x < 0.75 && y > 0.25 && y < 0.75;
  const bool corner = (x < 0.25 || x > 0.75) && (y < 0.25 || y > 0.75);
  // The source sits a little outside the frame at an edge or corner.
  const double cx = (x + (x < 0.25 ? -1 : (x > 0.75 ? 1 : 0)) * rng.Uniform(0.0, 0.06)) * aspect;
  const double cy = y + (y < 0.25 ? -1 : (y > 0.75 ? 1 : 0)) * rng.Uniform(0.0, 0.06);
  const double halo = centre ? rng.Uniform(0.3, 0.36) : (corner ? rng.Uniform(0.5, 0.6) : rng.Uniform(0.42, 0.5));
  const double core = halo * rng.Uniform(0.3, 0.4);
  const double stretch = rng.Uniform(1.0, 1.35), angle = rng.Uniform(0, 3.141592653589793);
  const double ca = std::cos(angle), sa = std::sin(angle);
  const double rayCount = rng.Uniform(9, 16);

  ColourPlanes out(fw, fh);
  for (int py = 0; py < fh; ++py) {
    for (int px = 0; px < fw; ++px) {
      const double u = (px + 0.5) / fw * aspect, v = (py + 0.5) / fh;
      const double dx = u - cx, dy = v - cy;
      const double a = (dx * ca + dy * sa) / stretch, b = -dx * sa + dy * ca;
      const double theta = std::atan2(dy, dx);
      const double rough = 1.0 + 0.18 * outline.Fractal(std::cos(theta) * 1.2 + 3, std::sin(theta) * 1.2, 3);
      const double r = std::hypot(a, b) / rough;
      const double ray = 1.0 + 0.05 * rays.Fractal(theta * rayCount / 6.283185307179586 + 11, r * 0.4, 2);
      const double mottle = 1.0 + 0.06 * texture.Fractal(u * 3, v * 3, 3);
      const double exposure = (2.0 * std::exp(-std::pow(r / core, 1.6)) + 0.9 * std::exp(-std::pow(r / halo, 1.7))) *
                              ray * mottle * SmoothStep(2.4 * halo, 1.2 * halo, r);
      out.red.At(px, py) = static_cast<float>(1.0 - std::exp(-exposure * 2.0 * colour.r));
      out.green.At(px, py) = static_cast<float>(1.0 - std::exp(-exposure * 2.0 * colour.g));
      out.blue.At(px, py) = static_cast<float>(1.0 - std::exp(-exposure * 2.0 * colour.b));
    }
  }
  ColourPlanes full;
  for (int ch = 0; ch < 3; ++ch) {
    BlurPlane(out[ch], 1.0);
    full[ch] = ResizePlane(out[ch], width, height);
  }
  return ToBitmap(full, seed);
}

}  // namespace quintaro::effects
