/*
 * The blend is checked against a slow reference that works pixel by pixel. The darker development
 * is multiplied in where the base is bright, then the brighter one is screened in where the base
 * is dark. Both masks come from the grey of the base, optionally blurred, and purple glow is
 * removed last. Flat pictures give results that can be worked out by hand, while noise pictures
 * compare the whole of Compose with the reference.
 */
#include <gtest/gtest.h>

#include "platform/bitmap_ops.h"
#include "platform/imageops/gaussian_blur.h"
#include "platform/numeric.h"
#include "rawfront/exposure_blend.h"
#include "rawfront/purple_glow.h"

namespace quintaro {
namespace {

// Repeatable noise: the seed steps through a linear congruential sequence that wraps at 32 bits,
// and its top byte is used. Seed 1 becomes 134775814, whose top byte is 8.
Bitmap Noise(int width, int height, std::uint32_t seed) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (std::size_t i = 0; i < picture.Stride(); ++i) {
      seed = seed * 134775813u + 1u;
      picture.Row(y)[i] = static_cast<std::uint8_t>(seed >> 24);
    }
  return picture;
}

Bitmap Flat(int width, int height, Rgb colour) {
  Bitmap picture(width, height);
  Fill(picture, colour);
  return picture;
}

// Different seeds keep the three pictures distinct, so mixing up two developments would show.
TDevelopments NoisyDevelopments(int width, int height) {
  return {Noise(width, height, 1), Noise(width, height, 2), Noise(width, height, 3)};
}

// The merge written out: below * (1 - a) + blend * a with a = mask * transparency / 255^2.
std::uint8_t Merged(int below, double blended, int mask, int transparency) {
  // With mask 200 and transparency 255, a is 200 / 255 = 0.784; a mask of 0 leaves the lower
  // picture as it is.
  const double a = mask * (transparency / 255.0 / 255.0);
  return ToByteRange(below * (1 - a) + blended * a);
}

// The blend of the developments pixel by pixel, from masks made the slow way.
Bitmap NaiveCompose(const TDevelopments& d, const TBlendControls& controls) {
  // Both masks are taken from the untouched base, so the recovery step does not influence the fill
  // light mask.
  Bitmap grey = ToGray(d.Low);
  Bitmap inverted = grey;
  Negative(inverted);
  if (controls.widenRange) {
    const int radius = WidenRangeRadius(d.Low.Width(), d.Low.Height());
    GaussianBlur(grey, radius, RowThreads::CallingThread);
    GaussianBlur(inverted, radius, RowThreads::CallingThread);
  }
  Bitmap out = d.Low;
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        // A reference into the output: the second merge starts from the result of the first,
        // already rounded to a byte. Keeping fractions between the two steps would give slightly
        // different pictures.
        std::uint8_t& v = out.Row(y)[x * 3 + c];
        const int mid = d.Mid.Row(y)[x * 3 + c], high = d.High.Row(y)[x * 3 + c];
        v = Merged(v, v * mid / 255.0, grey.Row(y)[x], controls.recovery);
        v = Merged(v, 255 - (255 - v) * (255 - high) / 255.0, inverted.Row(y)[x], controls.filllight);
      }
  if (controls.purpleGlowRemove)
    for (int y = 0; y < out.Height(); ++y) RemovePurpleGlowRow(out.Row(y), out.Width());
  return out;
}

TEST(ExposureBlend, WidenRangeRadiusFollowsTheLongerSide) {
  // The values fit three thousandths of the longer side, rounded down: 963 gives 2.889 and so 2,
  // 333 gives 0.999 and so 0.
  EXPECT_EQ(WidenRangeRadius(6000, 4000), 18);
  EXPECT_EQ(WidenRangeRadius(4000, 6000), 18);
  EXPECT_EQ(WidenRangeRadius(963, 642), 2);
  EXPECT_EQ(WidenRangeRadius(333, 200), 0);
  EXPECT_EQ(WidenRangeRadius(334, 200), 1);
}

TEST(ExposureBlend, RecoveryMultipliesTheDarkerDevelopmentWhereTheBaseIsBright) {
  const TDevelopments d{Flat(4, 3, {200, 200, 200}), Flat(4, 3, {100, 50, 0}), Flat(4, 3, {0, 0, 0})};
  TBlendControls controls;
  controls.recovery = 255;
  controls.filllight = 1;
  controls.purpleGlowRemove = false;
  const TBlendLayer layer = AddRecoveryLayer(d, controls);
  EXPECT_EQ(layer.mode, BlendMode::Multiply);
  EXPECT_EQ(layer.transparency, 255);
  // The layer points at the development instead of holding a copy, so the developments must
  // outlive it.
  EXPECT_EQ(layer.picture, &d.Mid);
  EXPECT_EQ(layer.mask.Row(1)[2], 200);  // the grey of the base
  const Bitmap out = Compose(d, controls);
  // Red: 200 * 55/255 + (200 * 100 / 255) * 200/255 = 104.65; then the fill light at
  // transparency 1 screens black (no change).
  EXPECT_EQ(out.Row(2)[3 * 3 + 2], 105);
  // Pixels are stored as blue, green, red, so index 0 is blue, where the darker development is 0.
  // That leaves 200 * 55 / 255.
  EXPECT_EQ(out.Row(0)[0], Merged(200, 0.0, 200, 255));  // blue: 43.1
}

TEST(ExposureBlend, FillLightScreensTheBrighterDevelopmentWhereTheBaseIsDark) {
  const TDevelopments d{Flat(3, 3, {40, 40, 40}), Flat(3, 3, {255, 255, 255}), Flat(3, 3, {250, 200, 100})};
  TBlendControls controls;
  controls.filllight = 200;
  controls.purpleGlowRemove = false;
  const TBlendLayer layer = AddFillLightLayer(d, controls);
  EXPECT_EQ(layer.mode, BlendMode::Screen);
  EXPECT_EQ(layer.transparency, 200);
  EXPECT_EQ(layer.mask.Row(0)[0], 215);  // 255 - 40
  const Bitmap out = Compose(d, controls);
  // Multiplying white changes nothing; then screen: 255 - 215 * 5 / 255 = 250.78 for red.
  EXPECT_EQ(out.Row(1)[2], Merged(40, 255 - 215 * 5 / 255.0, 215, 200));
  // Blue of the brighter development is 100: the screen gives 124.31, and merged with a = 215 *
  // 200 / 255^2 = 0.661 the result is 96.
  EXPECT_EQ(out.Row(1)[0], Merged(40, 255 - 215 * 155 / 255.0, 215, 200));
}

TEST(ExposureBlend, TheFillLightMaskIsInvertedBeforeTheBlur) {
  // 700 pixels wide: radius 2.
  const TDevelopments d = NoisyDevelopments(700, 40);
  TBlendControls controls;
  controls.widenRange = true;
  Bitmap expected = ToGray(d.Low);
  Negative(expected);
  // The order matters because the blur rounds to bytes: inverting afterwards could shift a value
  // by one level.
  GaussianBlur(expected, 2);
  EXPECT_TRUE(AddFillLightLayer(d, controls).mask == expected);
  Bitmap recovery = ToGray(d.Low);
  GaussianBlur(recovery, 2);
  EXPECT_TRUE(AddRecoveryLayer(d, controls).mask == recovery);
  controls.widenRange = false;
  EXPECT_TRUE(AddRecoveryLayer(d, controls).mask == ToGray(d.Low));
}

TEST(ExposureBlend, ComposeMatchesThePixelByPixelBlend) {
  struct Case {
    int width, height;
    TBlendControls controls;
  };
  // The sizes cover no blur, radius 1 and radius 2, and each switch appears both on and off.
  const Case cases[] = {
      {64, 48, {128, 128, false, true}},
      {400, 300, {255, 1, true, false}},   // radius 1, over bands
      {700, 200, {17, 240, true, true}},   // radius 2
  };
  for (const Case& c : cases) {
    const TDevelopments d = NoisyDevelopments(c.width, c.height);
    EXPECT_TRUE(Compose(d, c.controls) == NaiveCompose(d, c.controls)) << c.width << " x " << c.height;
  }
}

TEST(ExposureBlend, MissingOrUnequalDevelopmentsAreRefused) {
  TDevelopments d = NoisyDevelopments(8, 8);
  // One row taller than the other two, which is enough to make the set incomplete.
  d.High = Noise(8, 9, 4);
  EXPECT_FALSE(d.Complete());
  EXPECT_THROW(Compose(d, {}), ImageError);
  EXPECT_THROW(Compose(TDevelopments{}, {}), ImageError);
}

}  // namespace
}  // namespace quintaro
