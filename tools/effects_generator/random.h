#pragma once
// The generator's own random numbers: xoshiro256** seeded through splitmix64, with the
// few distributions the pictures need written out here, so the same seed gives the same
// pictures whatever the standard library (std:: distributions differ between vendors).

#include <cmath>
#include <cstdint>
#include <string_view>

namespace quintaro::effects {

inline std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A well-mixed 64-bit value of up to three integers and a seed: lattice noise and dither.
inline std::uint64_t Hash64(std::uint64_t seed, std::int64_t a, std::int64_t b = 0, std::int64_t c = 0) {
  std::uint64_t s = seed ^ 0x2545F4914F6CDD1Dull;
  s ^= static_cast<std::uint64_t>(a) * 0xD6E8FEB86659FD93ull;
  SplitMix64(s);
  s ^= static_cast<std::uint64_t>(b) * 0xA0761D6478BD642Full;
  SplitMix64(s);
  s ^= static_cast<std::uint64_t>(c) * 0xE7037ED1A0B428DBull;
  return SplitMix64(s);
}

// 0 <= value < 1 from a hash.
inline double HashUnit(std::uint64_t hash) { return static_cast<double>(hash >> 11) * 0x1.0p-53; }

// FNV-1a of a text: a picture's seed from its file name, independent of build order.
inline std::uint64_t SeedOf(std::string_view text) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  return h;
}

class Rng {
 public:
  explicit Rng(std::uint64_t seed) {
    for (auto& word : s_) word = SplitMix64(seed);
  }

  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }

  // 0 <= u < 1.
  double Uniform() { return HashUnit(Next()); }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  // 0..n-1 (n >= 1).
  int Int(int n) { return static_cast<int>(Uniform() * n); }
  // lo..hi inclusive.
  int Int(int lo, int hi) { return lo + Int(hi - lo + 1); }
  bool Chance(double p) { return Uniform() < p; }
  // Standard normal (Box-Muller; one of the pair is dropped to keep the state simple).
  double Normal() {
    const double u = 1.0 - Uniform();
    const double v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
  }
  double Normal(double mean, double sd) { return mean + sd * Normal(); }
  // Heavy-tailed sizes: many small, a few large (a Pareto tail cut at hi).
  double PowerLaw(double lo, double hi, double exponent) {
    const double a = std::pow(lo, 1.0 - exponent), b = std::pow(hi, 1.0 - exponent);
    return std::pow(a + (b - a) * Uniform(), 1.0 / (1.0 - exponent));
  }
  // A child generator for one element of a picture, so adding an element later does not
  // shift every draw after it.
  Rng Fork() { return Rng(Next()); }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t s_[4];
};

}  // namespace quintaro::effects
