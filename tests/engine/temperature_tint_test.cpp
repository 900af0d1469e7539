/*
 * Runs the temperature and tint routines over a fixed set of pixels and compares them with slow
 * formulas written out here. NaiveBalance is the reference for the combined balancing, pixel by
 * pixel and through TemperatureAndTintRows; NaiveTemperature is the one for the two older
 * single-slider forms. Through turns routines that change bytes in place into functions of a Px.
 * The last test also renders a picture through TLomoProcessor. Pixels are compared exactly, so a
 * routine and its reference must round alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/colour/temperature_tint.h"
#include "engine/lomo_processor.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

struct Px {
  int r, g, b;
  friend bool operator==(const Px&, const Px&) = default;
};
std::ostream& operator<<(std::ostream& o, const Px& p) {
  return o << "(" << p.r << "," << p.g << "," << p.b << ")";
}

// Rounds first and clamps after, with ties going to the even neighbour in the default rounding
// mode: 2.5 gives 2, 255.4 gives 255 and -3 gives 0.
int Byte(double v) {
  const double r = std::nearbyint(v);
  return r < 0 ? 0 : r > 255 ? 255 : static_cast<int>(r);
}

std::vector<Px> SomePixels() {
  std::vector<Px> px = {{0, 0, 0}, {255, 255, 255}, {0, 0, 100}, {255, 0, 0}, {10, 200, 30},
                        {128, 128, 128}, {1, 2, 3}, {250, 250, 5}};
  // A fixed seed and masked generator bits, rather than a library's distribution, bring a failing
  // pixel back on every run.
  std::mt19937 rng(21);
  for (int i = 0; i < 3000; ++i) px.push_back({int(rng() & 255), int(rng() & 255), int(rng() & 255)});
  return px;
}

Px Through(void (*f)(std::uint8_t&, std::uint8_t&, std::uint8_t&, const TTemperatureAndTintPrefs&),
           Px p, const TTemperatureAndTintPrefs& prefs) {
  std::uint8_t r = p.r, g = p.g, b = p.b;
  f(r, g, b, prefs);
  return {r, g, b};
}

// The balancing written out from its description.
Px NaiveBalance(Px p, int temperature, int tint) {
  const double c = 0.003921568627451;
  double tr, tg, tb, a, nr, ng, nb, bb;
  // a is the size of the slider as a share of 255. Zero takes the else branch, but then a is 0 and
  // the targets weigh nothing.
  if (temperature > 0) tr = 1, tg = 0.5, tb = 0, a = temperature * c;
  else tr = 0, tg = 0.5, tb = 1, a = -temperature * c;
  const double tempOrig = 1 - a * a, tempPart = a + a * a;
  if (tint > 0) nr = 0.5, ng = 0, nb = 1, bb = tint * c;
  else nr = 0.5, ng = 1, nb = 0, bb = -tint * c;
  const double tintOrig = 1 - bb * bb, tintPart = bb + bb * bb;
  tr *= tempPart * 0.3333, tg *= tempPart * 0.3333, tb *= tempPart * 0.3333;
  nr *= tintPart * 0.3333, ng *= tintPart * 0.3333, nb *= tintPart * 0.3333;
  // The narrowing to float comes before the sum in double; leaving it out could tip a channel near
  // a rounding tie to the other side.
  const float o = float(tempOrig * tintOrig);
  const float newR = float(tr * tintOrig + nr), newG = float(tg * tintOrig + ng),
              newB = float(tb * tintOrig + nb);
  const int s = p.r + p.g + p.b;
  // Dividing by the sum of the weights keeps r + g + b at s before rounding. Grey 100 at
  // temperature 255 has s = 300 and new shares 0.6666, 0.3333 and 0, which gives 200, 100 and 0.
  const double k = 1 / (double(o) + newR + newG + newB);
  auto mix = [&](int x, float n) { return Byte((x * double(o) + s * double(n)) * k); };
  auto clamp = [](int v) { return std::clamp(v, 0, 255); };
  // The channel with the strictly smallest new share is not mixed but takes what the other two
  // leave of s, which absorbs their rounding and clamping. At temperature 180, (250,250,5) mixes
  // red to 297, cut to 255, and green to 205, so blue becomes 505 - 255 - 205 = 45.
  if (newB < newR && newB < newG) {
    const int r1 = mix(p.r, newR), g1 = mix(p.g, newG);
    return {r1, g1, clamp(s - r1 - g1)};
  }
  if (newG < newR && newG < newB) {
    // Blue gets at least s - r1 - p.g, as far as 255 allows, so that green, computed last, does
    // not end above its old value. The next case holds red down the same way.
    const int r1 = mix(p.r, newR), b1 = std::max(clamp(s - r1 - p.g), mix(p.b, newB));
    return {r1, clamp(s - r1 - b1), b1};
  }
  if (newR < newG && newR < newB) {
    const int g1 = mix(p.g, newG), b1 = std::max(clamp(s - p.r - g1), mix(p.b, newB));
    return {clamp(s - b1 - g1), g1, b1};
  }
  // No strict minimum, as when both sliders are 0 and all new shares are 0: the pixel stays.
  return p;
}

TEST(TemperatureAndTint, PrefsOfZeroAndOfFullWarmth) {
  const TTemperatureAndTintPrefs zero = MakeTemperatureAndTintPrefs(0, 0);
  EXPECT_EQ(zero.OriginalPart, 1.0f);
  EXPECT_EQ(zero.NewPartR, 0.0f);
  EXPECT_EQ(zero.NewPartG, 0.0f);
  EXPECT_EQ(zero.NewPartB, 0.0f);
  EXPECT_EQ(ChooseTemperatureAndTintBalance(zero), TemperatureAndTintBalance::None);

  const TTemperatureAndTintPrefs warm = MakeTemperatureAndTintPrefs(255, 0);
  EXPECT_NEAR(warm.TempPart, 2.0, 1e-9);
  EXPECT_NEAR(warm.OriginalPart, 0.0, 1e-6);
  EXPECT_NEAR(warm.NewPartR, 0.6666, 1e-4);
  EXPECT_NEAR(warm.NewPartG, 0.3333, 1e-4);
  EXPECT_EQ(warm.NewPartB, 0.0f);
  EXPECT_EQ(ChooseTemperatureAndTintBalance(warm), TemperatureAndTintBalance::BlueLast);
  // The channel computed last is the one whose target is 0: red for cold, green for positive tint,
  // blue for warmth and for negative tint.
  EXPECT_EQ(ChooseTemperatureAndTintBalance(MakeTemperatureAndTintPrefs(-90, 0)),
            TemperatureAndTintBalance::RedLast);
  EXPECT_EQ(ChooseTemperatureAndTintBalance(MakeTemperatureAndTintPrefs(0, 90)),
            TemperatureAndTintBalance::GreenLast);
  EXPECT_EQ(ChooseTemperatureAndTintBalance(MakeTemperatureAndTintPrefs(0, -90)),
            TemperatureAndTintBalance::BlueLast);
}

TEST(TemperatureAndTint, EveryRoutineLeavesPixelsAtZeroAndBlackAlways) {
  const TTemperatureAndTintPrefs zero = MakeTemperatureAndTintPrefs(0, 0);
  for (auto routine : {&TemperatureAndTintBlueLast, &TemperatureAndTintGreenLast,
                       &TemperatureAndTintRedLast, &RGBTemperatureAndTintChange2})
    for (const Px& p : SomePixels()) {
      ASSERT_EQ(Through(routine, p, zero), p);
    }
  for (int t : {-180, -37, 0, 90, 255})
    for (int n : {-180, -5, 0, 60, 180}) {
      // Each routine gets all these prefs, also those for which another would be chosen. Black has
      // sum 0, so the weights do not matter.
      const auto prefs = MakeTemperatureAndTintPrefs(t, n);
      for (auto routine : {&TemperatureAndTintBlueLast, &TemperatureAndTintGreenLast,
                           &TemperatureAndTintRedLast}) {
        EXPECT_EQ(Through(routine, {0, 0, 0}, prefs), (Px{0, 0, 0})) << t << " " << n;
      }
    }
}

TEST(TemperatureAndTint, MatchesNaiveBalancingAndKeepsTheSumUnlessClamped) {
  for (int t : {-180, -100, -1, 0, 1, 64, 180})
    for (int n : {-180, -50, 0, 7, 180}) {
      SCOPED_TRACE(testing::Message() << t << " " << n);
      const auto prefs = MakeTemperatureAndTintPrefs(t, n);
      const TemperatureAndTintRows rows(prefs);
      for (const Px& p : SomePixels()) {
        const Px expected = NaiveBalance(p, t, n);
        ASSERT_EQ(Through(&RGBTemperatureAndTintChange2, p, prefs), expected) << p;
        std::uint8_t bgr[3] = {std::uint8_t(p.b), std::uint8_t(p.g), std::uint8_t(p.r)};
        rows.Apply(bgr, 1);
        ASSERT_EQ((Px{bgr[2], bgr[1], bgr[0]}), expected) << p;
        // A channel at 0 or 255 may have been cut off there, so the sum is checked only when all
        // three lie strictly between.
        const bool clamped = std::min({expected.r, expected.g, expected.b}) == 0 ||
                             std::max({expected.r, expected.g, expected.b}) == 255;
        if (!clamped) {
          ASSERT_EQ(expected.r + expected.g + expected.b, p.r + p.g + p.b) << p;
        }
      }
    }
}

// The older forms written out from their description.
Px NaiveTemperature(Px p, int t, bool tint) {
  // Tint is temperature with green in the place of blue and blue in the place of green.
  int r = p.r, g = tint ? p.b : p.g, b = tint ? p.g : p.b;
  const int r0 = r, g0 = g, b0 = b, m = (r + g + b) / 3;
  if (t > 0) {
    r = std::min(255, r + Byte(m * (255 - m) * t * 0.00003));
    g = std::min(255, g + Byte(m * (255 - m) * t * 0.000015));
    // Blue pays only for what red and green really gained after their cut at 255.
    b = Byte(b - (r - r0) - (g - g0));
  } else {
    b = std::min(255.0, b + std::nearbyint(m * (255 - m) * -t * 0.00003));
    if (r0 + g0 == 0) {
      r = std::clamp(r - (b - b0) / 2, 0, 255);
      g = std::clamp(g - (b - b0) / 2, 0, 255);
    } else {
      // The blue gain is paid in proportion to the old red and green, hence r0 and g0 and not the
      // values being changed.
      r = Byte(std::nearbyint(r - double(b - b0) * r0 / (g0 + r0)));
      g = Byte(std::nearbyint(g - double(b - b0) * g0 / (g0 + r0)));
    }
  }
  return tint ? Px{r, b, g} : Px{r, g, b};
}

TEST(TemperatureAndTint, OlderFormsMatchTheirFormulas) {
  for (int t : {-200, -60, -1, 0, 1, 45, 200})
    for (const Px& p : SomePixels()) {
      std::uint8_t r = p.r, g = p.g, b = p.b;
      RGBTemperatureChange(r, g, b, t);
      ASSERT_EQ((Px{r, g, b}), NaiveTemperature(p, t, false)) << t << " " << p;
      r = p.r, g = p.g, b = p.b;
      RGBTintChange(r, g, b, t);
      ASSERT_EQ((Px{r, g, b}), NaiveTemperature(p, t, true)) << t << " " << p;
    }
  // No red and no green: the blue gain is taken from both halves alike, without dividing by 0.
  std::uint8_t r = 0, g = 0, b = 100;
  RGBTemperatureChange(r, g, b, -100);
  // The mean is 33, so the lift is 33 * 222 * 100 * 0.00003 = 21.98, rounded to 22.
  EXPECT_EQ((Px{r, g, b}), (Px{0, 0, 122}));
  r = 0, g = 100, b = 0;
  RGBTintChange(r, g, b, -100);
  EXPECT_EQ((Px{r, g, b}), (Px{0, 122, 0}));
}

// Far outside their range the older forms stop changing once their lift is clamped, and the
// engine renders a record's Temperature and Tint as at the ends of their range (+-180).
TEST(TemperatureAndTint, SlidersFarOutsideTheirRangeActAsAtTheirEnds) {
  using Form = void (*)(std::uint8_t&, std::uint8_t&, std::uint8_t&, int);
  for (const Form form : {Form{RGBTemperatureChange}, Form{RGBTintChange}})
    for (const Px& p : SomePixels())
      for (const auto& [far, saturated] : {std::pair{INT_MAX, 100000}, std::pair{INT_MIN, -100000}}) {
        // 100000 already cuts off every nonzero lift: the smallest m * (255 - m) above 0 is 254,
        // and 254 * 100000 * 0.000015 = 381 is past 255.
        std::uint8_t r1 = p.r, g1 = p.g, b1 = p.b, r2 = p.r, g2 = p.g, b2 = p.b;
        form(r1, g1, b1, far);
        form(r2, g2, b2, saturated);
        ASSERT_EQ((Px{r1, g1, b1}), (Px{r2, g2, b2})) << p << " at " << far;
      }

  const Bitmap picture = test::RandomPicture(32, 20, PixelFormat::Bgr24, 5);
  auto render = [&](int temperature, int tint) {
    TLomoProcessor engine;
    engine.PrepairImage(picture);
    TLomoProcessorParamsV2 r = NeutralParams();
    r.Temperature = temperature;
    r.Tint = tint;
    engine.ApplyEffects(r);
    return engine.BitmapWithEffects();
  };
  for (const auto& [temperature, tint, atEnds] :
       {std::tuple{INT_MAX, INT_MIN, std::pair{180, -180}}, std::tuple{INT_MIN, 5000, std::pair{-180, 180}}}) {
    const Bitmap ends = render(atEnds.first, atEnds.second);
    // Without this the comparison below would also pass if the sliders did nothing.
    EXPECT_NE(ends, picture);
    EXPECT_EQ(render(temperature, tint), ends) << temperature << " " << tint;
  }
}

}  // namespace
}  // namespace quintaro
