/*
 * Shifts colours along a warm-cold and a magenta-green axis, in two independent families. The
 * newer one turns both amounts into shares once, mixes two channels from their own value and the
 * pixel's sum, and gives the third what is left of that sum. TemperatureAndTintRows holds the same
 * mix as tables for whole rows, so its arithmetic has to stay in step with the single-colour
 * routines. The older functions at RGBTemperatureChange and RGBTintChange use a
 * brightness-dependent lift instead and share only the Shift and GiveBack helpers.
 */
#include "engine/colour/temperature_tint.h"

#include <algorithm>
#include <cmath>

#include "platform/imageops/pixel_math.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

constexpr double kLevel = 0.003921568627451;  // 1 / 255 as the shares have always used it

inline int Sum(int r, int g, int b) { return r + g + b; }

// 1 / (OriginalPart + all new parts).
inline double MixScale(const TTemperatureAndTintPrefs& p) {
  return 1.0 / (static_cast<double>(p.OriginalPart) + p.NewPartR + p.NewPartG + p.NewPartB);
}

// At temperature 51 and tint 0 the shares are 0.96 for the original and about 0.08, 0.04 and 0 for
// the new parts, 1.08 in total. Grey 100 has the sum 300, so red becomes (96 + 24) / 1.08, about
// 111.
inline std::uint8_t Mix(int x, int sum, float newPart, const TTemperatureAndTintPrefs& p, double k) {
  return FastToByteRange((x * static_cast<double>(p.OriginalPart) + sum * static_cast<double>(newPart)) * k);
}

}  // namespace

TTemperatureAndTintPrefs MakeTemperatureAndTintPrefs(int temperature, int tint) {
  TTemperatureAndTintPrefs p;
  double a;
  if (temperature > 0) {
    p.TempR = 1, p.TempG = 0.5, p.TempB = 0;
    a = temperature * kLevel;
  } else {
    p.TempR = 0, p.TempG = 0.5, p.TempB = 1;
    a = -static_cast<double>(temperature) * kLevel;
  }
  // The original's share falls with the square of the amount, so small amounts barely thin it: a =
  // 0.2 leaves 0.96 and gives TempPart 0.24.
  p.TempOriginalPart = 1 - a * a;
  p.TempPart = a + a * a;
  double b;
  if (tint > 0) {
    p.TintR = 0.5, p.TintG = 0, p.TintB = 1;
    b = tint * kLevel;
  } else {
    p.TintR = 0.5, p.TintG = 1, p.TintB = 0;
    b = -static_cast<double>(tint) * kLevel;
  }
  p.TintOriginalPart = 1 - b * b;
  p.TintPart = b + b * b;
  // New parts are multiplied by the sum of three channels, so a third of the share makes them act
  // on the average.
  const double tempShare = p.TempPart * 0.3333, tintShare = p.TintPart * 0.3333;
  p.TempR *= tempShare, p.TempG *= tempShare, p.TempB *= tempShare;
  p.TintR *= tintShare, p.TintG *= tintShare, p.TintB *= tintShare;
  // Tint is applied on top of temperature: its original part scales everything temperature
  // produced, both the kept pixel and the new parts. The shares are narrowed to float here, and
  // the mixing widens these rounded values back to double.
  p.OriginalPart = static_cast<float>(p.TempOriginalPart * p.TintOriginalPart);
  p.NewPartR = static_cast<float>(p.TempR * p.TintOriginalPart + p.TintR);
  p.NewPartG = static_cast<float>(p.TempG * p.TintOriginalPart + p.TintG);
  p.NewPartB = static_cast<float>(p.TempB * p.TintOriginalPart + p.TintB);
  return p;
}

TemperatureAndTintBalance ChooseTemperatureAndTintBalance(const TTemperatureAndTintPrefs& p) {
  // Shares from values far outside the sliders may sum to nothing: leave such colours alone.
  if (!std::isfinite(MixScale(p))) return TemperatureAndTintBalance::None;
  // The comparisons are strict, so a tie for the smallest part ends in None. With one amount
  // within -255..255 and the other 0, warm leaves blue smallest, cold red, positive tint green and
  // negative tint blue.
  if (p.NewPartB < p.NewPartR && p.NewPartB < p.NewPartG) return TemperatureAndTintBalance::BlueLast;
  if (p.NewPartG < p.NewPartR && p.NewPartG < p.NewPartB) return TemperatureAndTintBalance::GreenLast;
  if (p.NewPartR < p.NewPartG && p.NewPartR < p.NewPartB) return TemperatureAndTintBalance::RedLast;
  return TemperatureAndTintBalance::None;
}

void TemperatureAndTintBlueLast(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                                const TTemperatureAndTintPrefs& p) {
  // The arguments are references, so the sum and both mixes must be taken before any channel is
  // written.
  const int s = Sum(r, g, b);
  const double k = MixScale(p);
  const int r1 = Mix(r, s, p.NewPartR, p, k);
  const int g1 = Mix(g, s, p.NewPartG, p, k);
  r = static_cast<std::uint8_t>(r1);
  g = static_cast<std::uint8_t>(g1);
  // Whatever red and green could not take stays in blue. For white at temperature 51 red would
  // reach 283 but stops at 255, and the missing 28 remain in this remainder instead of darkening
  // the pixel.
  b = ClampByte(s - r1 - g1);
}

void TemperatureAndTintGreenLast(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                                 const TTemperatureAndTintPrefs& p) {
  const int s = Sum(r, g, b);
  const double k = MixScale(p);
  const int r1 = Mix(r, s, p.NewPartR, p, k);
  const int bc = Mix(b, s, p.NewPartB, p, k);
  // Blue gets at least what would remain if green kept its old value, so green cannot rise unless
  // that remainder exceeds 255. For red 250 alone at temperature 51 and tint 51, r1 is 224 and bc
  // is 17; the remainder 26 wins and green stays 0 instead of becoming 9.
  const int b1 = std::max<int>(ClampByte(s - r1 - g), bc);
  r = static_cast<std::uint8_t>(r1);
  b = static_cast<std::uint8_t>(b1);
  g = ClampByte(s - r1 - b1);
}

void TemperatureAndTintRedLast(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                               const TTemperatureAndTintPrefs& p) {
  const int s = Sum(r, g, b);
  const double k = MixScale(p);
  const int g1 = Mix(g, s, p.NewPartG, p, k);
  const int bc = Mix(b, s, p.NewPartB, p, k);
  // The same rule as in TemperatureAndTintGreenLast, here holding red down. It reads the old red,
  // which is why r is written last.
  const int b1 = std::max<int>(ClampByte(s - r - g1), bc);
  g = static_cast<std::uint8_t>(g1);
  b = static_cast<std::uint8_t>(b1);
  r = ClampByte(s - b1 - g1);
}

void RGBTemperatureAndTintChange2(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                                  const TTemperatureAndTintPrefs& prefs) {
  // The balance and the scale are worked out anew on each call; for many pixels
  // TemperatureAndTintRows does this once.
  switch (ChooseTemperatureAndTintBalance(prefs)) {
    case TemperatureAndTintBalance::BlueLast: TemperatureAndTintBlueLast(r, g, b, prefs); break;
    case TemperatureAndTintBalance::GreenLast: TemperatureAndTintGreenLast(r, g, b, prefs); break;
    case TemperatureAndTintBalance::RedLast: TemperatureAndTintRedLast(r, g, b, prefs); break;
    case TemperatureAndTintBalance::None: break;
  }
}

void RGBTemperatureAndTintChange(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                                 int temperature, int tint) {
  RGBTemperatureAndTintChange2(r, g, b, MakeTemperatureAndTintPrefs(temperature, tint));
}

namespace {

// The common shape of the older forms: channel `up` gains m(255 - m)|amount| * 0.00003,
// channel `half` half of that (when the amount is positive), and the rest is taken from the
// others so that the sum stays.
struct Shift {
  int r0, g0, b0, m;
  explicit Shift(std::uint8_t r, std::uint8_t g, std::uint8_t b)
      : r0(r), g0(g), b0(b), m((r + g + b) / 3) {}
  // min(255, c + Round(m(255 - m) * amount * factor)) for amount >= 0.
  int Gain(int c, double amount, double factor) const {
    // The product m * (255 - m) is 0 at black and white and peaks at 16256 in the middle, so
    // mid-tones move most: amount 100 with factor 0.00003 lifts them by up to 49.
    const double lift = static_cast<double>(m * (255 - m)) * amount * factor;
    return std::min(255, c + RoundToIntClamped(lift, 0, 255));
  }
};

// c - delta * own / (own + other), or c - delta div 2 when own + other is 0.
inline std::uint8_t GiveBack(int c, int delta, int own, int other) {
  // Avoids dividing by zero. Callers pass the same value as c and own, so c is 0 here and the
  // result stays 0.
  if (own + other == 0) return ClampByte(c - delta / 2);
  // The loss is split in proportion to the two channels: with 150 and 50 and a delta of 20 they
  // lose 15 and 5.
  return FastToByteRange(c - static_cast<double>(delta * own) / (own + other));
}

}  // namespace

void RGBTemperatureChange(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, int temperature) {
  const Shift s(r, g, b);
  if (temperature > 0) {
    const int r1 = s.Gain(s.r0, temperature, 0.00003);
    const int g1 = s.Gain(s.g0, temperature, 0.000015);
    r = static_cast<std::uint8_t>(r1);
    g = static_cast<std::uint8_t>(g1);
    // Subtracts the gains really made after the cap at 255, not the computed lifts. Grey 100 at
    // temperature 50 gains 23 in red and 12 in green, leaving blue 65.
    b = ClampByte(s.b0 - (r1 - s.r0) - (g1 - s.g0));
  } else {
    const int b1 = s.Gain(s.b0, -static_cast<double>(temperature), 0.00003);
    b = static_cast<std::uint8_t>(b1);
    // Red and green are rounded separately, so the sum may be off by a step. Temperature 0 also
    // comes this way, with a delta of 0, and changes nothing.
    r = GiveBack(s.r0, b1 - s.b0, s.r0, s.g0);
    g = GiveBack(s.g0, b1 - s.b0, s.g0, s.r0);
  }
}

void RGBTintChange(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, int tint) {
  const Shift s(r, g, b);
  if (tint > 0) {
    const int r1 = s.Gain(s.r0, tint, 0.00003);
    const int b1 = s.Gain(s.b0, tint, 0.000015);
    r = static_cast<std::uint8_t>(r1);
    b = static_cast<std::uint8_t>(b1);
    g = ClampByte(s.g0 - (r1 - s.r0) - (b1 - s.b0));
  } else {
    // Mirrors the cold branch of RGBTemperatureChange with green as the gaining channel, paid for
    // by red and blue.
    const int g1 = s.Gain(s.g0, -static_cast<double>(tint), 0.00003);
    g = static_cast<std::uint8_t>(g1);
    r = GiveBack(s.r0, g1 - s.g0, s.r0, s.b0);
    b = GiveBack(s.b0, g1 - s.g0, s.b0, s.r0);
  }
}

TemperatureAndTintRows::TemperatureAndTintRows(const TTemperatureAndTintPrefs& prefs)
    : balance_(ChooseTemperatureAndTintBalance(prefs)) {
  // Leaves the tables at zero; Apply does not read them when the balance is None.
  if (Identity()) return;
  k_ = MixScale(prefs);
  for (int x = 0; x < 256; ++x) own_[x] = x * static_cast<double>(prefs.OriginalPart);
  // Three bytes add up to at most 765, hence 766 entries.
  for (int s = 0; s < 766; ++s) {
    sumR_[s] = s * static_cast<double>(prefs.NewPartR);
    sumG_[s] = s * static_cast<double>(prefs.NewPartG);
    sumB_[s] = s * static_cast<double>(prefs.NewPartB);
  }
}

void TemperatureAndTintRows::Apply(std::uint8_t* p, int count) const {
  const double k = k_;
  auto mix = [&](int x, const std::array<double, 766>& shares, int s) {
    // Adds first and scales afterwards, exactly as Mix does; folding k into the tables could round
    // differently and change bytes.
    return static_cast<int>(FastToByteRange((own_[x] + shares[s]) * k));
  };
  switch (balance_) {
    case TemperatureAndTintBalance::BlueLast:
      for (int i = 0; i < count; ++i, p += 3) {
        // All three bytes are copied out before the first write, since the later channels still
        // need the old values and the sum.
        const int b = p[0], g = p[1], r = p[2], s = b + g + r;
        const int r1 = mix(r, sumR_, s), g1 = mix(g, sumG_, s);
        p[0] = ClampByte(s - r1 - g1);
        p[1] = static_cast<std::uint8_t>(g1);
        p[2] = static_cast<std::uint8_t>(r1);
      }
      break;
    case TemperatureAndTintBalance::GreenLast:
      for (int i = 0; i < count; ++i, p += 3) {
        const int b = p[0], g = p[1], r = p[2], s = b + g + r;
        const int r1 = mix(r, sumR_, s), bc = mix(b, sumB_, s);
        const int b1 = std::max<int>(ClampByte(s - r1 - g), bc);
        p[0] = static_cast<std::uint8_t>(b1);
        p[1] = ClampByte(s - r1 - b1);
        p[2] = static_cast<std::uint8_t>(r1);
      }
      break;
    case TemperatureAndTintBalance::RedLast:
      for (int i = 0; i < count; ++i, p += 3) {
        const int b = p[0], g = p[1], r = p[2], s = b + g + r;
        const int g1 = mix(g, sumG_, s), bc = mix(b, sumB_, s);
        const int b1 = std::max<int>(ClampByte(s - r - g1), bc);
        p[0] = static_cast<std::uint8_t>(b1);
        p[1] = static_cast<std::uint8_t>(g1);
        p[2] = ClampByte(s - b1 - g1);
      }
      break;
    case TemperatureAndTintBalance::None:
      break;
  }
}

}  // namespace quintaro
