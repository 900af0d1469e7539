// The rounding helpers against std::nearbyint, the rounding they stand for, over the values
// the per-pixel formulas meet (levels, factors, coordinates) and the edges of a double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/numeric.h"

namespace quintaro {
namespace {

std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

std::uint8_t ReferenceByte(double v) {
  const double r = std::nearbyint(v);
  return !(r > 0.0) ? 0 : (r >= 255.0 ? 255 : static_cast<std::uint8_t>(r));
}

int ReferenceInt(double v, int lo, int hi) {
  if (std::isnan(v)) return 0 < lo ? lo : (0 > hi ? hi : 0);
  const double r = std::nearbyint(v);
  return r <= lo ? lo : (r >= hi ? hi : static_cast<int>(r));
}

std::vector<double> Values() {
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::vector<double> v = {0.0, -0.0, inf, -inf, std::nan(""), -std::nan(""),
                           std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                           0.49999999999999994, -0.49999999999999994, 2147483647.5, -2147483648.5};
  // Halves and their neighbours over the levels and well past them.
  for (int k = -70000; k <= 70000; ++k) {
    const double half = k + 0.5;
    v.push_back(half);
    v.push_back(std::nextafter(half, -inf));
    v.push_back(std::nextafter(half, inf));
    v.push_back(k / 8.0);
  }
  // Around 2^52 and 2^53, where a double stops having a fraction.
  for (double edge : {4503599627370496.0, 9007199254740992.0})
    for (double d = -8; d <= 8; d += 0.25) {
      v.push_back(edge + d);
      v.push_back(-(edge + d));
    }
  // Random values of every size the formulas produce.
  std::mt19937_64 rng(11);
  for (double scale : {1.0, 300.0, 70000.0, 1e9, 1e15, 1e300}) {
    std::uniform_real_distribution<double> uniform(-scale, scale);
    for (int i = 0; i < 20000; ++i) v.push_back(uniform(rng));
  }
  return v;
}

TEST(Rounding, TheHelpersGiveWhatNearbyintGives) {
  for (const double v : Values()) {
    const double expected = std::nearbyint(v);
    const double got = RoundHalfEven(v);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << v;
    } else {
      ASSERT_EQ(Bits(got), Bits(expected)) << v;  // the sign of a zero too
    }
    ASSERT_EQ(ToByteRange(v), ReferenceByte(v)) << v;
    ASSERT_EQ(RoundToIntClamped(v, -1000, 100000), ReferenceInt(v, -1000, 100000)) << v;
    ASSERT_EQ(RoundToIntClamped(v, 1, std::numeric_limits<int>::max()),
              ReferenceInt(v, 1, std::numeric_limits<int>::max()))
        << v;
  }
}

}  // namespace
}  // namespace quintaro
