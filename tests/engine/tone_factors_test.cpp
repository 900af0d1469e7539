#include <gtest/gtest.h>

#include <cmath>

#include "engine/tones/tone_factors.h"

namespace quintaro {
namespace {

TEST(ToneFactors, LightsAndShadowsLeaveBothEndsAlone) {
  ToneFactors lights{}, shadows{};
  GetLightsFactors(64, lights);
  GetShadowsFactors(64, shadows);
  EXPECT_EQ(lights[0], 1.0);
  EXPECT_EQ(lights[255], 1.0);
  EXPECT_EQ(shadows[0], 1.0);
  EXPECT_EQ(shadows[255], 1.0);
  // The lift of level i is i * (L[i] - 1) = x^4 (1 - x) * 239 * lights / 32 with x = i/255:
  // largest at 4/5 of the range for the lights, at 1/5 for the shadows, never negative.
  auto peak = [](const ToneFactors& f) {
    int best = 1;
    for (int i = 1; i < 255; ++i) {
      EXPECT_GE(f[i], 1.0) << i;
      if (i * (f[i] - 1) > best * (f[best] - 1)) best = i;
    }
    return best;
  };
  EXPECT_EQ(peak(lights), 204);
  EXPECT_EQ(peak(shadows), 51);
  EXPECT_NEAR(204 * (lights[204] - 1), 0.4096 * 0.2 * 239 * 2, 1e-9);
  GetLightsFactors(0, lights);
  for (double f : lights) EXPECT_EQ(f, 1.0);
}

TEST(ToneFactors, ContrastIsAnSCurveAroundTheMedian) {
  ToneFactors c{};
  GetContrastFactors(100, 128, c);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_LT(c[64], 1.0);   // darker below the median
  EXPECT_GT(c[192], 1.0);  // brighter above it
  EXPECT_NEAR(c[128], 1.0, 0.01);
  // A negative contrast flattens: b = -50 div 2 = -25 raises the darks.
  GetContrastFactors(-50, 128, c);
  EXPECT_GT(c[64], 1.0);
  EXPECT_LT(c[192], 1.0);
  // b = -1 div 2 = 0: nothing changes.
  GetContrastFactors(-1, 128, c);
  for (int i = 1; i < 256; ++i) EXPECT_EQ(c[i], 1.0) << i;
}

TEST(ToneFactors, MedianAtEitherEndDividesByNothing) {
  for (int median : {0, 255}) {
    ToneFactors c{};
    GetContrastFactors(200, median, c);
    for (int i = 0; i < 256; ++i) EXPECT_TRUE(std::isfinite(c[i])) << median << " " << i;
  }
}

}  // namespace
}  // namespace quintaro
