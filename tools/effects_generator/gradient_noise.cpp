/*
 * Noise values come from hashing the four lattice corners around a point to unit gradients and
 * blending their ramps. The constructor fixes one seed per octave; Fractal then sums layers from
 * AtOctave, which only reads that state and a shared gradient table.
 */
#include "tools/effects_generator/gradient_noise.h"

#include <array>
#include <cmath>

#include "tools/effects_generator/random.h"

namespace quintaro::effects {

namespace {

struct Gradients {
  std::array<double, 256> gx, gy;
  Gradients() {
    for (int i = 0; i < 256; ++i) {
      // The half step keeps every gradient off the axes.
      const double a = 6.283185307179586 * (i + 0.5) / 256.0;
      gx[i] = std::cos(a);
      gy[i] = std::sin(a);
    }
  }
};

const Gradients& Table() {
  static const Gradients table;
  return table;
}

// A cheap 32-bit mix of a lattice corner: enough for choosing one of 256 gradients.
inline unsigned CornerHash(std::uint64_t seed, int x, int y) {
  // Folding the seed lets both its halves affect the hash.
  std::uint32_t h = static_cast<std::uint32_t>(seed) ^ static_cast<std::uint32_t>(seed >> 32);
  h ^= static_cast<std::uint32_t>(x) * 0x27D4EB2Du;
  h = (h ^ (h >> 15)) * 0x85EBCA6Bu;
  h ^= static_cast<std::uint32_t>(y) * 0x165667B1u;
  h = (h ^ (h >> 13)) * 0xC2B2AE35u;
  h ^= h >> 16;
  return h & 255u;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
inline double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// The % operator keeps the sign, so -1 with period 4 is lifted to 3; period 0 means no repeat.
inline int Wrap(int i, int period) {
  if (period <= 0) return i;
  i %= period;
  return i < 0 ? i + period : i;
}

}  // namespace

GradientNoise::GradientNoise(std::uint64_t seed, int periodX, int periodY)
    : seed_(seed), periodX_(periodX), periodY_(periodY),
      seedOffset_(HashUnit(Hash64(seed, 7)) * 1000.0) {
  for (int o = 0; o < 16; ++o) octaveSeed_[o] = Hash64(seed, 11, o);
}

double GradientNoise::AtOctave(double x, double y, int octave) const {
  const Gradients& g = Table();
  // Floor, not truncation: -0.25 lies in cell -1 at offset 0.75.
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double tx = x - fx, ty = y - fy;
  const int px = periodX_ > 0 ? periodX_ << octave : 0;
  const int py = periodY_ > 0 ? periodY_ << octave : 0;
  auto corner = [&](int cx, int cy, double dx, double dy) {
    const unsigned k = CornerHash(octaveSeed_[octave & 15], Wrap(cx, px), Wrap(cy, py));
    return g.gx[k] * dx + g.gy[k] * dy;
  };
  const double n00 = corner(ix, iy, tx, ty);
  const double n10 = corner(ix + 1, iy, tx - 1, ty);
  const double n01 = corner(ix, iy + 1, tx, ty - 1);
  const double n11 = corner(ix + 1, iy + 1, tx - 1, ty - 1);
  const double u = Fade(tx), v = Fade(ty);
  const double a = n00 + (n10 - n00) * u;
  const double b = n01 + (n11 - n01) * u;
  // At a cell's centre the blend reaches at most about 0.707, which 1.4 scales to 0.99.
  return 1.4 * (a + (b - a) * v);  // about -1..1
}

double GradientNoise::Fractal(double x, double y, int octaves, double gain) const {
  double sum = 0.0, amplitude = 1.0, norm = 0.0, frequency = 1.0;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * AtOctave(x * frequency, y * frequency, o);
    norm += amplitude;
    amplitude *= gain;
    frequency *= 2.0;
  }
  // Three octaves at gain 0.5 divide by 1.75; octaves must be at least 1, or norm is zero.
  return sum / norm;
}

}  // namespace quintaro::effects
