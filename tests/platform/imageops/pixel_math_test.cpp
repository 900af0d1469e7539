/*
 * Compares the two fast byte-rounding functions with ToByteRange, the reference, on values chosen
 * to upset rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/imageops/pixel_math.h"
#include "platform/numeric.h"

namespace quintaro {
namespace {

TEST(PixelMath, FastRoundingEqualsToByteRange) {
  // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 to it gives exactly 1.0, so
  // rounding by adding a half and truncating would return 1, not 0.
  std::vector<double> values = {std::nan(""), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), 1e300, -1e300, -0.0,
                                0.49999999999999994, 254.49999999999997, 255.49999999999997};
  for (int k = -4000; k <= 4000; ++k) values.push_back(k / 8.0);
  for (int k = 0; k < 256; ++k) values.push_back(k + 0.5);
  for (double v : values) {
    EXPECT_EQ(FastToByteRange(v), ToByteRange(v)) << v;
    const float f = static_cast<float>(v);
    EXPECT_EQ(FloatToByteRange(f), ToByteRange(static_cast<double>(f))) << v;
  }
}

}  // namespace
}  // namespace quintaro
