/*
 * Checks three per-channel row operations: contrast factors followed by an intensity shift,
 * removal of channels, and the colour boost. Each test builds the expected bytes from a plain
 * formula or by hand and compares them after the row function has changed the pixels in place.
 * Pixels lie in blue, green, red order throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/colour/channel_levels.h"
#include "engine/colour/colour_boost.h"

namespace quintaro {
namespace {

std::vector<std::uint8_t> Pixels(std::uint32_t seed, int count = 3000) {
  std::vector<std::uint8_t> px(3 * count);
  std::mt19937 rng(seed);
  for (auto& v : px) v = rng() & 255;
  return px;
}

// Rounds before clamping to 0..255; halves go to the even neighbour in the default rounding mode.
int Byte(double v) {
  const double r = std::nearbyint(v);
  return r < 0 ? 0 : r > 255 ? 255 : static_cast<int>(r);
}

TEST(ChannelLevels, ContrastThenIntensityPerChannel) {
  ContrastFactorTable steep, flat;
  for (int i = 0; i < 256; ++i) {
    // The factors rise from about 0.58 at 1 to about 1.42 at 255, so bright values pass 255 and
    // must be clamped.
    steep[i] = i == 0 ? 0.0 : 1.0 + (i - 128) / 300.0;
    flat[i] = 0.75;
  }
  // Red has contrast only, green intensity only and blue both, so each combination is covered.
  ChannelLevelParams red{steep, 0}, green{std::nullopt, -40}, blue{flat, 25};
  auto px = Pixels(1);
  auto expected = px;
  for (std::size_t i = 0; i < px.size(); i += 3) {
    expected[i + 2] = Byte(px[i + 2] * steep[px[i + 2]]);
    expected[i + 1] = Byte(px[i + 1] - 40);
    // Contrast is rounded to a byte before the intensity is added: 2 * 0.75 = 1.5 becomes 2 and
    // ends as 27, while rounding once at the end would give 26.
    const int b = Byte(px[i] * flat[px[i]]);
    expected[i] = Byte(b + 25);
  }
  const ChannelLevelRows rows(red, green, blue);
  EXPECT_FALSE(rows.Identity());
  rows.Apply(px.data(), int(px.size() / 3));
  EXPECT_EQ(px, expected);
  EXPECT_TRUE(ChannelLevelRows({}, {}, {}).Identity());
}

TEST(ChannelRemovalAndBoost, ExactValues) {
  std::uint8_t px[] = {50, 100, 200, 7, 7, 7, 255, 0, 255};  // (200,100,50), grey, magenta
  ColourBoostRow(px, 3);
  // R' = 400 - 75, G' = 200 - 125, B' = 100 - 150, clamped.
  EXPECT_EQ(px[2], 255);
  EXPECT_EQ(px[1], 75);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[3], 7);  // greys stay
  EXPECT_EQ(px[4], 7);
  EXPECT_EQ(px[5], 7);
  EXPECT_EQ(px[6], 255);
  EXPECT_EQ(px[7], 0);

  std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
  RemoveChannelsRow({true, false, true}, rgb, 2);
  EXPECT_EQ(std::vector<int>(rgb, rgb + 6), (std::vector<int>{0, 2, 0, 0, 5, 0}));
  // Green is the one channel the first call left standing, so every byte is now 0.
  RemoveChannelsRow({false, true, false}, rgb, 2);
  EXPECT_EQ(std::vector<int>(rgb, rgb + 6), (std::vector<int>(6, 0)));
}

TEST(ChannelRemovalAndBoost, BoostMatchesFormulaOnEveryPixel) {
  auto px = Pixels(2);
  auto expected = px;
  for (std::size_t i = 0; i < px.size(); i += 3) {
    // The halved sum is an integer division that drops the fraction, which decides the exact byte
    // when the other two channels add up to an odd number.
    const int b = px[i], g = px[i + 1], r = px[i + 2];
    expected[i] = std::clamp(2 * b - (g + r) / 2, 0, 255);
    expected[i + 1] = std::clamp(2 * g - (r + b) / 2, 0, 255);
    expected[i + 2] = std::clamp(2 * r - (g + b) / 2, 0, 255);
  }
  ColourBoostRow(px.data(), int(px.size() / 3));
  EXPECT_EQ(px, expected);
}

}  // namespace
}  // namespace quintaro
