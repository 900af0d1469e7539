// Light leaks: light that got into the camera through the door seal or the film slot and
// fogged the film from an edge or a corner. Each leak is an exposure field; the colour
// comes from how the three layers of colour film answer to it: the red-sensitive layer
// fogs first, so faint light is deep red, more turns orange and yellow, and the hot core
// burns out to cream. Fields are worked out at a quarter of the size (they are soft).

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/effects_generator/families.h"
#include "tools/effects_generator/gradient_noise.h"
#include "tools/effects_generator/plane.h"
#include "tools/effects_generator/random.h"

namespace quintaro::effects {

namespace {

constexpr double kPi = 3.141592653589793;

// How strongly each channel answers to the exposure: the hue of a leak from faint to hot.
// Red always answers most and blue least: light leaks are warm.
constexpr Tint kPalettes[] = {
    {2.2, 0.75, 0.12},  // amber and orange
    {2.0, 0.32, 0.16},  // red
    {2.1, 0.55, 0.28},  // coral
    {2.3, 1.45, 0.25},  // yellow
    {2.2, 1.0, 0.5},    // peach
    {1.6, 0.14, 0.07},  // deep red
    {2.1, 0.95, 0.2},   // golden
};
constexpr int kPaletteCount = sizeof(kPalettes) / sizeof(kPalettes[0]);

// The working grid: normalised coordinates u 0..1 across, v 0..1 down; distances are
// measured in heights so shapes stay round on any aspect.
struct Field {
  int w, h;
  double aspect;  // width / height
  std::vector<double> u, v;  // warped coordinates per cell
  ColourPlanes exposure;
};

Tint Jitter(Rng& rng, Tint p) {
  return {p.r * rng.Uniform(0.9, 1.1), p.g * rng.Uniform(0.85, 1.15), p.b * rng.Uniform(0.8, 1.2)};
}

// Adds strength * shape(u, v) * palette to the exposure; shape works in heights.
template <typename Shape>
void AddLeak(Field& f, Tint palette, Shape shape) {
  for (int y = 0; y < f.h; ++y) {
    float* r = f.exposure.red.Row(y);
    float* g = f.exposure.green.Row(y);
    float* b = f.exposure.blue.Row(y);
    for (int x = 0; x < f.w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * f.w + x;
      const double e = shape(f.u[i], f.v[i]);
      if (e <= 1e-5) continue;
      r[x] += static_cast<float>(e * palette.r);
      g[x] += static_cast<float>(e * palette.g);
      b[x] += static_cast<float>(e * palette.b);
    }
  }
}

// Distance (in heights) from edge 0 left, 1 right, 2 top, 3 bottom, and the position
// along that edge (0..1).
void EdgeFrame(const Field& f, int edge, double u, double v, double& distance, double& along) {
  switch (edge) {
    case 0: distance = u * f.aspect; along = v; break;
    case 1: distance = (1 - u) * f.aspect; along = v; break;
    case 2: distance = v; along = u; break;
    default: distance = 1 - v; along = u; break;
  }
  distance = std::max(0.0, distance);  // the warp may push a cell past its edge
}

// Light washing in along an edge, reaching further in some places than others, and often
// over only a part of the edge.
void EdgeWash(Field& f, Rng rng, Tint palette, int edge, double strength) {
  const GradientNoise reachNoise(rng.Next()), texture(rng.Next());
  const double reach = rng.Uniform(0.06, 0.2);
  const double power = rng.Uniform(0.9, 1.8);
  const double centre = rng.Uniform(0.1, 0.9), span = rng.Uniform(0.25, 1.2);
  const double frequency = rng.Uniform(1.5, 4.0);
  AddLeak(f, palette, [&](double u, double v) {
    double d, t;
    EdgeFrame(f, edge, u, v, d, t);
    const double r = reach * std::max(0.15, 1.0 + 0.8 * reachNoise.Fractal(t * frequency, 0.3, 4));
    const double window = std::exp(-std::pow(std::abs(t - centre) / span, 2.5));
    const double grain = 0.9 + 0.14 * texture.Fractal(u * 4, v * 4, 3);
    return strength * window * grain * std::exp(-std::pow(d / r, power));
  });
}

// A soft bloom centred at or beyond a corner (or anywhere along an edge), stretched and
// turned, its outline broken by noise.
void Bloom(Field& f, Rng rng, Tint palette, double cx, double cy, double strength) {
  const GradientNoise outline(rng.Next()), texture(rng.Next());
  const double rx = rng.Uniform(0.2, 0.55), ry = rx * rng.Uniform(0.5, 1.1);
  const double angle = rng.Uniform(0, kPi);
  const double power = rng.Uniform(1.1, 2.0);
  const double ca = std::cos(angle), sa = std::sin(angle);
  const double px = cx * f.aspect;
  AddLeak(f, palette, [&](double u, double v) {
    const double dx = u * f.aspect - px, dy = v - cy;
    const double a = (dx * ca + dy * sa) / rx, b = (-dx * sa + dy * ca) / ry;
    const double theta = std::atan2(b, a);
    const double rough = 1.0 + 0.22 * outline.Fractal(std::cos(theta) * 0.8 + 4, std::sin(theta) * 0.8, 2);
    const double r = std::hypot(a, b) / rough;
    const double grain = 0.9 + 0.14 * texture.Fractal(u * 4, v * 4, 3);
    return strength * grain * std::exp(-std::pow(r, power));
  });
}

// Light through a narrow gap at one edge, as through the back door's seal: a soft fan that
// widens and fades quickly as it reaches into the frame, never a line across it.
void Streak(Field& f, Rng rng, Tint palette, int edge, double strength) {
  const GradientNoise sideNoise(rng.Next()), texture(rng.Next());
  const double centre = rng.Uniform(0.1, 0.9);
  const double width = rng.Uniform(0.06, 0.16);
  const double spread = rng.Uniform(1.5, 3.0);
  const double fade = rng.Uniform(0.12, 0.3);
  const double hardness = rng.Uniform(1.3, 1.8);
  const double edgeLength = (edge <= 1) ? 1.0 : f.aspect;  // in heights
  AddLeak(f, palette, [&](double u, double v) {
    double d, t;
    EdgeFrame(f, edge, u, v, d, t);
    const double wobble = 0.02 * sideNoise.Fractal(d * 2.5, 1.7, 3);
    const double across = std::abs((t - centre) * edgeLength + wobble) / (width * (1.0 + spread * d));
    const double streaks = 0.9 + 0.12 * texture.Fractal(t * edgeLength * 4, d * 1.2, 3);
    return strength * streaks * std::exp(-std::pow(across, hardness)) * std::exp(-d / fade);
  });
}

// A broad haze over a large part of the frame, brightest towards one side.
void Fog(Field& f, Rng rng, Tint palette, int edge, double strength) {
  const GradientNoise texture(rng.Next());
  const double reach = rng.Uniform(0.35, 0.8);
  AddLeak(f, palette, [&](double u, double v) {
    double d, t;
    EdgeFrame(f, edge, u, v, d, t);
    const double k = std::max(0.0, 1.0 - d / reach);
    return strength * k * k * (0.85 + 0.2 * texture.Fractal(u * 2.5, v * 2.5, 3));
  });
}

Tint PickPalette(Rng& rng, int main) { return Jitter(rng, kPalettes[rng.Chance(0.65) ? main : rng.Int(kPaletteCount)]); }

// Corner (0..3: top left, top right, bottom right, bottom left) as a point a little outside.
void CornerPoint(Rng& rng, int corner, double& x, double& y) {
  const double out = rng.Uniform(0.0, 0.15);
  x = (corner == 1 || corner == 2) ? 1 + out : -out;
  y = (corner >= 2) ? 1 + rng.Uniform(0.0, 0.15) : -rng.Uniform(0.0, 0.15);
}

}  // namespace

Bitmap MakeLightLeak(int variant, int width, int height, std::uint64_t seed) {
  Field f;
  f.w = std::max(8, width / 4);
  f.h = std::max(8, height / 4);
  f.aspect = static_cast<double>(width) / height;
  f.exposure = ColourPlanes(f.w, f.h);
  Rng rng(seed);

  // One warp of the whole field: every leak's outline bends the same way, as light
  // spreading through the same gap would.
  const GradientNoise warpX(rng.Next()), warpY(rng.Next());
  const double warp = rng.Uniform(0.03, 0.08);
  f.u.resize(static_cast<std::size_t>(f.w) * f.h);
  f.v.resize(f.u.size());
  for (int y = 0; y < f.h; ++y) {
    for (int x = 0; x < f.w; ++x) {
      const double u = (x + 0.5) / f.w, v = (y + 0.5) / f.h;
      const std::size_t i = static_cast<std::size_t>(y) * f.w + x;
      f.u[i] = u + warp * warpX.Fractal(u * 2.2, v * 2.2 / f.aspect, 4) / f.aspect;
      f.v[i] = v + warp * warpY.Fractal(u * 2.2 + 9, v * 2.2 / f.aspect, 4);
    }
  }

  const int theme = (variant - 17) % 8;
  const int palette = rng.Int(kPaletteCount);
  const int edge = rng.Int(4);
  const int corner = rng.Int(4);
  double cx, cy;
  switch (theme) {
    case 0:  // a corner blooms, spilling along the next edge
      CornerPoint(rng, corner, cx, cy);
      Bloom(f, rng.Fork(), PickPalette(rng, palette), cx, cy, rng.Uniform(2.5, 5));
      EdgeWash(f, rng.Fork(), PickPalette(rng, palette), corner % 2 == 0 ? 2 + corner / 2 : (corner == 1 ? 1 : 0),
               rng.Uniform(0.8, 2));
      break;
    case 1:  // one side washed out
      EdgeWash(f, rng.Fork(), PickPalette(rng, palette), edge, rng.Uniform(2.5, 5));
      if (rng.Chance(0.5)) EdgeWash(f, rng.Fork(), PickPalette(rng, palette), edge, rng.Uniform(0.8, 2));
      break;
    case 2: {  // light through the back door's seal
      const int e = rng.Chance(0.7) ? 2 + rng.Int(2) : rng.Int(2);
      const int n = rng.Int(1, 3);
      const Tint p = PickPalette(rng, palette);
      for (int i = 0; i < n; ++i) Streak(f, rng.Fork(), p, e, rng.Uniform(1.5, 4));
      EdgeWash(f, rng.Fork(), p, e, rng.Uniform(0.6, 1.6));
      break;
    }
    case 3: {  // two opposite corners, two colours
      CornerPoint(rng, corner, cx, cy);
      Bloom(f, rng.Fork(), PickPalette(rng, palette), cx, cy, rng.Uniform(2, 4.5));
      CornerPoint(rng, (corner + 2) % 4, cx, cy);
      Bloom(f, rng.Fork(), Jitter(rng, kPalettes[rng.Int(kPaletteCount)]), cx, cy, rng.Uniform(1, 3));
      break;
    }
    case 4:  // a hot spot on an edge with a wash around it
      cx = edge <= 1 ? (edge == 0 ? -0.05 : 1.05) : rng.Uniform(0.15, 0.85);
      cy = edge >= 2 ? (edge == 2 ? -0.05 : 1.05) : rng.Uniform(0.15, 0.85);
      Bloom(f, rng.Fork(), PickPalette(rng, palette), cx, cy, rng.Uniform(3, 6));
      EdgeWash(f, rng.Fork(), PickPalette(rng, palette), edge, rng.Uniform(1, 2.5));
      break;
    case 5:  // light through the side and a corner glow
      Streak(f, rng.Fork(), PickPalette(rng, palette), rng.Int(2), rng.Uniform(2, 4));
      CornerPoint(rng, corner, cx, cy);
      Bloom(f, rng.Fork(), PickPalette(rng, palette), cx, cy, rng.Uniform(1.5, 3.5));
      break;
    case 6:  // a haze over half the frame with a burnt corner
      Fog(f, rng.Fork(), PickPalette(rng, palette), edge, rng.Uniform(0.5, 1.1));
      CornerPoint(rng, corner, cx, cy);
      Bloom(f, rng.Fork(), PickPalette(rng, palette), cx, cy, rng.Uniform(2, 4));
      break;
    default: {  // a bit of everything
      const int n = rng.Int(2, 3);
      for (int i = 0; i < n; ++i) {
        switch (rng.Int(3)) {
          case 0: EdgeWash(f, rng.Fork(), PickPalette(rng, palette), rng.Int(4), rng.Uniform(1.5, 3.5)); break;
          case 1: CornerPoint(rng, rng.Int(4), cx, cy); Bloom(f, rng.Fork(), PickPalette(rng, palette), cx, cy, rng.Uniform(1.5, 4)); break;
          default: Streak(f, rng.Fork(), PickPalette(rng, palette), rng.Int(4), rng.Uniform(1.5, 3.5)); break;
        }
      }
      break;
    }
  }

  // Every leak burns in somewhere: its hottest point gets a fixed strength. And it bleeds
  // in from the edges: at least 40 % of the frame stays dark, the faint haze being cut
  // away (keeping the hot core) until it does.
  std::vector<float>& red = f.exposure.red.Values();
  const float peak = std::max(1e-6f, *std::max_element(red.begin(), red.end()));
  const float gain = static_cast<float>(rng.Uniform(2.4, 4.5)) / peak;
  for (int ch = 0; ch < 3; ++ch)
    for (float& e : f.exposure[ch].Values()) e *= gain;
  std::vector<float> sorted = red;
  const std::size_t darkShare = sorted.size() * 4 / 10;
  std::nth_element(sorted.begin(), sorted.begin() + darkShare, sorted.end());
  const float floor = std::max(0.0f, sorted[darkShare] - 0.05f);
  if (floor > 0) {
    const float top = peak * gain, keep = top / (top - floor);
    for (int ch = 0; ch < 3; ++ch) {
      // each channel loses the same share of the red exposure, so the hues stay
      std::vector<float>& values = f.exposure[ch].Values();
      for (std::size_t i = 0; i < values.size(); ++i) {
        const float r = red[i];
        const float ratio = r > 1e-6f ? values[i] / r : 0.0f;
        const float cut = std::max(0.0f, r - floor) * keep;
        if (ch != 0) values[i] = ratio * cut;
      }
    }
    for (float& r : red) r = std::max(0.0f, r - floor) * keep;
  }

  // Film's answer to the exposure, then the quarter-size field laid over the full size.
  ColourPlanes out;
  for (int ch = 0; ch < 3; ++ch) {
    Plane& e = f.exposure[ch];
    BlurPlane(e, 1.5);
    for (float& value : e.Values()) value = 1.0f - std::exp(-value);
    out[ch] = ResizePlane(e, width, height);
  }
  return ToBitmap(out, seed);
}

}  // namespace quintaro::effects
