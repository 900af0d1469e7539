#pragma once
// Smooth gradient noise (lattice spacing 1, values about -1..1) and its fractal sum:
// the irregularity of every soft shape, edge and stain. A period makes it tile.

#include <cstdint>

namespace quintaro::effects {

class GradientNoise {
 public:
  // periodX / periodY > 0: the noise repeats every that many lattice cells (per octave
  // the period doubles with the frequency, so the fractal sum repeats too).
  explicit GradientNoise(std::uint64_t seed, int periodX = 0, int periodY = 0);

  double At(double x, double y) const { return AtOctave(x, y, 0); }
  // Sum of `octaves` layers, each at twice the frequency and `gain` times the amplitude of
  // the one before, scaled back to about -1..1.
  double Fractal(double x, double y, int octaves, double gain = 0.5) const;
  // Along a line (y = 0): profiles of width and brightness along strokes.
  double Line(double t, int octaves = 3) const { return Fractal(t, 0.5 + seedOffset_, octaves); }

 private:
  double AtOctave(double x, double y, int octave) const;
  std::uint64_t seed_;
  int periodX_, periodY_;
  double seedOffset_;
  std::uint64_t octaveSeed_[16];
};

// Smoothstep from 0 at edge0 to 1 at edge1.
inline double SmoothStep(double edge0, double edge1, double x) {
  double t = (x - edge0) / (edge1 - edge0);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3 - 2 * t);
}

}  // namespace quintaro::effects
