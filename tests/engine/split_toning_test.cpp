/*
 * Checks split toning from its parts up to whole rows: the integer HSV conversion, the three
 * mixing weights, then the row code against a plain per-pixel mix. The reference shares HSVtoRGB
 * with the engine side, so the table of conversion cases has to hold for the comparison to mean
 * much.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/colour/split_toning.h"

namespace quintaro {
namespace {

// Saturation and value run from 0 to 99, and larger ones are held at 99; hues wrap around, so -30
// acts as 330. Results scale to bytes: 50 of 99 gives 129.
TEST(HSVtoRGB, IntegerConversionCases) {
  struct Case {
    int h, s, v;
    Rgb rgb;
  } cases[] = {
      {0, 99, 99, {255, 0, 0}},     {60, 99, 99, {255, 255, 0}},   {120, 99, 99, {0, 255, 0}},
      {180, 99, 99, {0, 255, 255}}, {240, 99, 99, {0, 0, 255}},    {300, 99, 99, {255, 0, 255}},
      {360, 99, 99, {255, 0, 0}},   {-30, 99, 99, {255, 0, 129}},  // 330: q = 99 - 49
      {77, 0, 50, {129, 129, 129}}, {200, 0, 99, {255, 255, 255}}, {10, 150, 120, {255, 44, 0}},  // t = 99 - 82
      {30, 50, 60, {155, 116, 77}},  // (60, 45, 30)
  };
  for (const Case& c : cases) EXPECT_EQ(HSVtoRGB(c.h, c.s, c.v), c.rgb) << c.h << " " << c.s << " " << c.v;
}

TEST(SplitToning, WeightsSumToOne) {
  for (int balance : {-100, -30, 0, 55, 100})
    for (int ss : {0, 40, 100})
      for (int ls : {0, 25, 100}) {
        const auto w = SplitToningWeightsOf({10, ss, 200, ls, balance});
        EXPECT_NEAR(w.own + w.shadows + w.lights, 1.0, 1e-12);
      }
}

// Rounds halves to even under the default rounding mode, and clamps before the cast, since
// converting an out-of-range double is undefined.
std::uint8_t Byte(double v) {
  const double r = std::nearbyint(v);
  return r < 0 ? 0 : r > 255 ? 255 : static_cast<std::uint8_t>(r);
}

// Per pixel, from the description: the colour tables, the level of the brightest channel and
// the three-way mix.
void NaiveSplit(std::uint8_t* bgr, const SplitToningParams& p) {
  const double beta = p.balance * 0.01;
  const double wo = (200 - (1 - beta) * p.shadowsSaturation - (1 + beta) * p.lightsSaturation) * 0.005;
  const double ws = (1 - beta) * (p.shadowsSaturation * 0.005);
  const double wl = (1 + beta) * (p.lightsSaturation * 0.005);
  // The brightest channel on a 0 to 99 scale: 128 gives 50. It is taken before the pixel is
  // overwritten.
  const int level = static_cast<int>(std::nearbyint(std::max({bgr[0], bgr[1], bgr[2]}) / 255.0 * 99));
  // The shadow tint fades as the level rises and the light tint grows: at level 50, a saturation
  // of 60 becomes 30 here.
  const Rgb sh = HSVtoRGB(p.shadowsHue, int(std::nearbyint((100 - level) * p.shadowsSaturation * 0.01)), level);
  const Rgb li = HSVtoRGB(p.lightsHue, int(std::nearbyint(p.lightsSaturation * level * 0.01)), level);
  const int s[3] = {sh.b, sh.g, sh.r}, l[3] = {li.b, li.g, li.r};
  for (int c = 0; c < 3; ++c) bgr[c] = Byte(bgr[c] * wo + s[c] * ws + l[c] * wl);
}

TEST(SplitToning, MatchesNaiveMixAndZeroSaturationsChangeNothing) {
  std::vector<std::uint8_t> px(3 * 5000);
  std::mt19937 rng(31);
  for (auto& v : px) v = rng() & 255;
  // In the second set, balance -100 with full shadow saturation gives weights 0, 1 and 0, so only
  // the shadow colour remains.
  const SplitToningParams settings[] = {
      {210, 60, 40, 45, 0}, {0, 100, 360, 100, -100}, {120, 30, 300, 0, 70}, {35, 0, 190, 80, 100},
      {0, 0, 0, 0, 40}};
  for (const auto& p : settings) {
    auto expected = px, got = px;
    for (std::size_t i = 0; i < px.size(); i += 3) NaiveSplit(&expected[i], p);
    // Apply counts pixels, not bytes.
    SplitToningRows(p).Apply(got.data(), int(got.size() / 3));
    EXPECT_EQ(got, expected) << p.shadowsHue << " " << p.lightsHue;
  }
  auto same = px;
  SplitToningRows({200, 0, 20, 0, -60}).Apply(same.data(), int(same.size() / 3));
  EXPECT_EQ(same, px);
}

}  // namespace
}  // namespace quintaro
