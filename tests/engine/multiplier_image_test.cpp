/*
 * Checks the making of a multiplier picture from two layers, its application to a layer and the
 * reverse of that, against plain per-pixel references in double precision. A multiplier pixel
 * holds the ratio of top to bottom scaled so that 127 means unchanged. Applying it turns that byte
 * and a strength into a factor for the channels, and reversing divides by the same factor. The
 * references share one rounding and clamping helper, so expected bytes depend on its tie rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "engine/lomo_processor.h"
#include "engine/multiplier/multiplier_image.h"
#include "platform/bitmap_ops.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

using test::RandomPicture;

// In the default rounding mode ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. NaN
// and negatives become 0 and large values 255 before the cast, which would be undefined for them.
std::uint8_t Byte(double v) {
  const double r = std::nearbyint(v);
  return r < 0 || std::isnan(r) ? 0 : r > 255 ? 255 : static_cast<std::uint8_t>(r);
}

// The multiplier written the obvious way, pixel by pixel.
Bitmap NaiveMultiplier(const Bitmap& top, const Bitmap& bottom) {
  Bitmap out(top.Width(), top.Height(), PixelFormat::Gray8);
  for (int y = 0; y < top.Height(); ++y)
    for (int x = 0; x < top.Width(); ++x) {
      const std::uint8_t* t = top.Row(y) + 3 * x;
      const std::uint8_t* b = bottom.Row(y) + 3 * x;
      // Channel sums are compared, so hue has no effect. Sums of 300 over 200 give 190.5, which
      // rounds to 190; a top more than about twice as bright as the bottom ends at 255.
      const int st = t[0] + t[1] + t[2], sb = b[0] + b[1] + b[2];
      out.Row(y)[x] = sb == 0 ? 127 : Byte(st * 127.0 / sb);
    }
  return out;
}

Bitmap NaiveApply(const Bitmap& layer, const Bitmap& mult, int strength, bool reverse) {
  Bitmap out = layer;
  for (int y = 0; y < layer.Height(); ++y)
    for (int x = 0; x < layer.Width(); ++x) {
      const int m = mult.Row(y)[x];
      // 32385 is 127 * 255, so m = 127 gives strength / 255 + (255 - strength) / 255 = 1 at any
      // strength. Above 255 the second term is negative and a small m can make the factor
      // negative, which Byte turns into 0.
      double f = m * (strength / 32385.0) + (255 - strength) / 255.0;
      // Reversing leaves a pixel alone when m is 0, even where the factor itself is positive (155
      // / 255 at strength 100), and also when the factor is zero or negative and has no usable
      // inverse.
      if (reverse) f = (m == 0 || f <= 0) ? 1.0 : 1.0 / f;
      for (int c = 0; c < 3; ++c) out.Row(y)[3 * x + c] = Byte(layer.Row(y)[3 * x + c] * f);
    }
  return out;
}

// Colour noise with some black pixels, so the black-bottom rule is met.
Bitmap WithBlackPixels(int w, int h, std::uint32_t seed) {
  // Every fifth pixel is blackened, with the start shifted by row: columns 0, 2, 4, 1, 3 for rows
  // 0 to 4.
  Bitmap b = RandomPicture(w, h, PixelFormat::Bgr24, seed);
  for (int y = 0; y < h; ++y)
    for (int x = (y * 7) % 5; x < w; x += 5) b.Row(y)[3 * x] = b.Row(y)[3 * x + 1] = b.Row(y)[3 * x + 2] = 0;
  return b;
}

TEST(PrepairMultiplierBitmap, MatchesNaiveReferenceAndBlackBottomGives127) {
  const Bitmap bottom = WithBlackPixels(61, 23, 1);
  const Bitmap top = RandomPicture(61, 23, PixelFormat::Bgr24, 2);
  // Starts with another size and format, so the call has to replace both.
  Bitmap out(3, 3, PixelFormat::Bgr24);
  PrepairMultiplierBitmap(top, bottom, out);
  EXPECT_EQ(out, NaiveMultiplier(top, bottom));
  EXPECT_EQ(out.Row(0)[0], 127);  // (0, 0) is black in the bottom layer
}

TEST(PrepairMultiplierBitmap, GreyLayersCountInAllThreeChannels) {
  const Bitmap top = RandomPicture(9, 9, PixelFormat::Gray8, 3);
  const Bitmap bottom = RandomPicture(9, 9, PixelFormat::Gray8, 4);
  Bitmap out;
  PrepairMultiplierBitmap(top, bottom, out);
  EXPECT_EQ(out, NaiveMultiplier(ToColor(top), ToColor(bottom)));
}

TEST(PrepairMultiplierBitmap, LayersOfDifferentSizesAreRefusedWithoutTouchingOutput) {
  Bitmap out(2, 2, PixelFormat::Gray8);
  // A marker value, so that a write to the output before the exception would show.
  out.Row(0)[0] = 9;
  const Bitmap before = out;
  EXPECT_THROW(PrepairMultiplierBitmap(Bitmap(10, 10), Bitmap(10, 9), out), ImageError);
  EXPECT_EQ(out, before);
}

TEST(ApplyMultiplierImage, MatchesNaiveReferenceAtEveryKindOfStrength) {
  const Bitmap layer = RandomPicture(53, 29, PixelFormat::Bgr24, 5);
  const Bitmap mult = RandomPicture(53, 29, PixelFormat::Gray8, 6);
  QuarterFlags flags;
  // Covers no effect (0), full effect (255), strengths past it where factors can go below zero,
  // and a negative one that inverts the effect: at -40 a multiplier of 255 darkens to about 0.84.
  for (int strength : {0, 1, 64, 127, 200, 255, 256, 1000, -40}) {
    SCOPED_TRACE(strength);
    Bitmap out = layer;
    ApplyMultiplierImage(out, mult, strength, flags);
    EXPECT_EQ(out, NaiveApply(layer, mult, strength, false));
  }
}

TEST(ApplyMultiplierImage, IdentitiesAndSmallPictures) {
  QuarterFlags flags;
  const Bitmap layer = RandomPicture(17, 11, PixelFormat::Bgr24, 7);
  Bitmap flat(17, 11, PixelFormat::Gray8);
  Fill(flat, Rgb{127, 127, 127});
  Bitmap out = layer;
  ApplyMultiplierImage(out, flat, 255, flags);  // 127 * 255 / 32385 = 1
  EXPECT_EQ(out, layer);
  ApplyMultiplierImage(out, RandomPicture(17, 11, PixelFormat::Gray8, 8), 0, flags);
  EXPECT_EQ(out, layer);

  // Fewer than eight rows: the last band takes them all, every row is scaled.
  const Bitmap small = RandomPicture(13, 5, PixelFormat::Bgr24, 9);
  const Bitmap smallMult = RandomPicture(13, 5, PixelFormat::Gray8, 10);
  Bitmap smallOut = small;
  ApplyMultiplierImage(smallOut, smallMult, 255, flags);
  EXPECT_EQ(smallOut, NaiveApply(small, smallMult, 255, false));
}

TEST(ApplyMultiplierImage, GreyLayerScalesItsOneChannel) {
  QuarterFlags flags;
  const Bitmap layer = RandomPicture(12, 10, PixelFormat::Gray8, 11);
  const Bitmap mult = RandomPicture(12, 10, PixelFormat::Gray8, 12);
  Bitmap out = layer;
  ApplyMultiplierImage(out, mult, 180, flags);
  // The reference handles colour only, so the grey layer is widened, scaled and converted back;
  // its three channels stay equal throughout.
  EXPECT_EQ(out, ToGray(NaiveApply(ToColor(layer), mult, 180, false)));
}

TEST(ApplyMultiplierImage, MultiplierOfAnotherSizeOrColourIsRefusedBeforeAnyPixelChanges) {
  QuarterFlags flags;
  const Bitmap layer = RandomPicture(20, 16, PixelFormat::Bgr24, 13);
  // One row short, one column short, double size, and the right size in the wrong format.
  for (const Bitmap& wrong : {Bitmap(20, 15, PixelFormat::Gray8), Bitmap(19, 16, PixelFormat::Gray8),
                              Bitmap(40, 32, PixelFormat::Gray8), Bitmap(20, 16, PixelFormat::Bgr24)}) {
    Bitmap out = layer;
    EXPECT_THROW(ApplyMultiplierImage(out, wrong, 255, flags), ImageError);
    EXPECT_THROW(ReverseMultiplierImage(out, wrong, 255), ImageError);
    EXPECT_EQ(out, layer);
  }
}

TEST(ApplyMultiplierImage, EngineMethodRunsOnTheEngineBands) {
  TLomoProcessor engine;
  const Bitmap layer = RandomPicture(31, 19, PixelFormat::Bgr24, 14);
  const Bitmap mult = RandomPicture(31, 19, PixelFormat::Gray8, 15);
  Bitmap out = layer;
  engine.ApplyMultiplierImage(out, mult, 100);
  EXPECT_EQ(out, NaiveApply(layer, mult, 100, false));
  Bitmap fromEngine;
  // The scaled picture now serves as the bottom layer, so pixels that were scaled down to black
  // must come out as 127.
  PrepairMultiplierBitmap(layer, out, fromEngine);
  EXPECT_EQ(fromEngine, NaiveMultiplier(layer, out));
}

TEST(ReverseMultiplierImage, MatchesNaiveReferenceAndNeverDividesByZero) {
  const Bitmap layer = RandomPicture(40, 12, PixelFormat::Bgr24, 16);
  Bitmap mult = RandomPicture(40, 12, PixelFormat::Gray8, 17);
  mult.Row(0)[0] = 0;
  mult.Row(0)[1] = 42;  // at strength 381 its factor is exactly 0
  // At 381 the factor for 42 is 42 * 381 / 32385 - 126 / 255, and both terms equal 16002 / 32385.
  // At 635 the zero falls at 76, and smaller multipliers give negative factors.
  for (int strength : {0, 100, 255, 256, 381, 635, 5000}) {
    SCOPED_TRACE(strength);
    Bitmap out = layer;
    ReverseMultiplierImage(out, mult, strength);
    EXPECT_EQ(out, NaiveApply(layer, mult, strength, true));
    EXPECT_EQ(0, std::memcmp(out.Row(0), layer.Row(0), 3));  // multiplier 0 is left alone
  }
  Bitmap out = layer;
  ReverseMultiplierImage(out, mult, 381);
  EXPECT_EQ(0, std::memcmp(out.Row(0) + 3, layer.Row(0) + 3, 3));
}

TEST(ReverseMultiplierImage, UndoesApplyWithinOneLevelWhereNothingWasClipped) {
  QuarterFlags flags;
  std::mt19937 rng(18);
  Bitmap layer(64, 32), mult(64, 32, PixelFormat::Gray8);
  // Values stay below 120 so that nothing clips: the largest product is 119 * 255 / 127, about
  // 239.
  for (std::size_t i = 0; i < layer.SizeBytes(); ++i) layer.Data()[i] = rng() % 120;
  // A multiplier of at least 64 keeps the factor above one half (64 / 127 at strength 255). The
  // rounding error of up to 0.5 from applying then grows to less than 1 when divided back, which
  // keeps the result within one level.
  for (std::size_t i = 0; i < mult.SizeBytes(); ++i) mult.Data()[i] = 64 + rng() % 192;
  for (int strength : {60, 255}) {
    Bitmap out = layer;
    ApplyMultiplierImage(out, mult, strength, flags);
    ReverseMultiplierImage(out, mult, strength);
    for (std::size_t i = 0; i < layer.SizeBytes(); ++i)
      ASSERT_LE(std::abs(out.Data()[i] - layer.Data()[i]), 1) << i;
  }
}

}  // namespace
}  // namespace quintaro
