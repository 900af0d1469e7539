// The local brush effects through the engine: the lighten and darken multipliers against a
// plain per-pixel reference, taking the lighten effect out again, the soften brush's cache,
// grain and blur size, and the saturation brush.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/lomo_processor.h"
#include "platform/imageops/gaussian_blur.h"
#include "platform/numeric.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

// Random levels with a black, a white and a dark pixel in the first row.
Bitmap TestPicture() {
  Bitmap b = test::RandomPicture(48, 36, PixelFormat::Bgr24, 7);
  std::uint8_t* p = b.Row(0);
  for (int c = 0; c < 3; ++c) p[c] = 0, p[3 + c] = 255, p[6 + c] = static_cast<std::uint8_t>(3 + c);
  return b;
}

// 255 on the left half, 0 on the right.
Bitmap LeftHalfMask(int width, int height) {
  Bitmap m(width, height, PixelFormat::Gray8);
  for (int y = 0; y < height; ++y) std::fill(m.Row(y), m.Row(y) + width / 2, std::uint8_t{255});
  return m;
}

Bitmap FullMask(int width, int height) {
  Bitmap m(width, height, PixelFormat::Gray8);
  std::fill(m.Data(), m.Data() + m.SizeBytes(), std::uint8_t{255});
  return m;
}

Bitmap Render(TLomoProcessor& engine, const TLomoProcessorParamsV2& record) {
  engine.ApplyEffects(record);
  return engine.BitmapWithEffects();
}

// Each pixel scaled by Round(127 x the channel sum of its self-screened (or self-multiplied)
// copy / its own channel sum) / 127; black stays black.
Bitmap NaiveSelfMerged(const Bitmap& source, bool screen) {
  Bitmap out = source;
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) {
      std::uint8_t* p = out.Row(y) + 3 * x;
      int sum = 0, mergedSum = 0;
      for (int c = 0; c < 3; ++c) {
        const double v = p[c];
        sum += p[c];
        mergedSum += ToByteRange(screen ? 255 - (255 - v) * (255 - v) / 255 : v * v / 255);
      }
      const int m =
          sum == 0 ? 127 : std::clamp(static_cast<int>(RoundHalfEven(127.0 * mergedSum / sum)), 0, 255);
      for (int c = 0; c < 3; ++c) p[c] = ToByteRange(p[c] * (m / 127.0));
    }
  return out;
}

TEST(BrushEffectsTest, LightenAndDarkenAtFullMaskMatchAPlainReference) {
  const Bitmap source = TestPicture();
  for (bool lighten : {true, false}) {
    TLomoProcessor engine;
    engine.PrepairImage(source);
    engine.Brushes().Assign(lighten ? Brush::Lighten : Brush::Darken,
                       FullMask(source.Width(), source.Height()));
    TLomoProcessorParamsV2 r = NeutralParams();
    (lighten ? r.LightenBrush : r.DarkenBrush) = 255;
    const Bitmap result = Render(engine, r);
    EXPECT_EQ(result, NaiveSelfMerged(source, lighten)) << (lighten ? "lighten" : "darken");
    EXPECT_EQ(test::PixelAt(result, 0, 0), (Rgb{0, 0, 0})) << "black stays black";
    EXPECT_EQ(test::PixelAt(result, 1, 0), (Rgb{255, 255, 255})) << "white is untouched";
  }
}

// The lighten and darken multipliers are kept per prepared image: a strength drag reuses
// them, another picture gets its own.
TEST(BrushEffectsTest, KeptMultipliersFollowTheStrengthAndTheNextPicture) {
  const Bitmap first = TestPicture();
  const Bitmap second = test::RandomPicture(first.Width(), first.Height(), PixelFormat::Bgr24, 9);
  for (bool lighten : {true, false}) {
    const Brush brush = lighten ? Brush::Lighten : Brush::Darken;
    TLomoProcessorParamsV2 r = NeutralParams();
    TLomoProcessor engine;
    engine.PrepairImage(first);
    engine.Brushes().Assign(brush, FullMask(first.Width(), first.Height()));
    (lighten ? r.LightenBrush : r.DarkenBrush) = 90;
    Render(engine, r);
    (lighten ? r.LightenBrush : r.DarkenBrush) = 255;
    EXPECT_EQ(Render(engine, r), NaiveSelfMerged(first, lighten)) << lighten;
    engine.PrepairImage(second);
    EXPECT_EQ(Render(engine, r), NaiveSelfMerged(second, lighten)) << lighten;
  }
}

TEST(BrushEffectsTest, RemovingLightenRestoresThePictureWhereNothingClipped) {
  const Bitmap source = TestPicture();
  TLomoProcessor engine;
  engine.PrepairImage(source);
  engine.Brushes().Assign(Brush::Lighten, LeftHalfMask(source.Width(), source.Height()));
  TLomoProcessorParamsV2 r = NeutralParams();
  r.LightenBrush = 200;
  const Bitmap lightened = Render(engine, r);
  ASSERT_NE(lightened, source);
  // Clipping happens in the fully lightened copy, before it is blended in.
  const Bitmap full = NaiveSelfMerged(source, true);
  engine.RemoveLightenBrushEffect();
  const Bitmap& restored = engine.BitmapWithEffects();
  int compared = 0;
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) {
      const std::uint8_t* l = full.Row(y) + 3 * x;
      if (std::max({l[0], l[1], l[2]}) == 255) continue;  // clipped: the change is lost
      ++compared;
      for (int c = 0; c < 3; ++c)
        ASSERT_LE(std::abs(restored.Row(y)[3 * x + c] - source.Row(y)[3 * x + c]), 1)
            << x << "," << y;
    }
  EXPECT_GT(compared, source.Width() * source.Height() / 4);
}

TEST(BrushEffectsTest, SoftenHelperIsKeptForItsStrengthButNotAcrossNoise) {
  const Bitmap source = TestPicture();
  const Bitmap mask = LeftHalfMask(source.Width(), source.Height());
  auto record = [](int strength, int noise) {
    TLomoProcessorParamsV2 r = NeutralParams();
    r.SoftenBrush = strength;
    r.SoftenBrushNoise = noise;
    return r;
  };
  auto fresh = [&](const TLomoProcessorParamsV2& r) {
    TLomoProcessor engine;
    engine.PrepairImage(source);
    engine.Brushes().Assign(Brush::Soften, mask);
    return Render(engine, r);
  };
  TLomoProcessor engine;
  engine.PrepairImage(source);
  engine.Brushes().Assign(Brush::Soften, mask);
  for (const TLomoProcessorParamsV2& r :
       {record(200, 0), record(90, 0), record(90, 32), record(255, 32), record(255, 0)})
    EXPECT_EQ(Render(engine, r), fresh(r)) << r.SoftenBrush << " noise " << r.SoftenBrushNoise;
  // The grain is seeded by the source, so it is the same every time, and it shows.
  EXPECT_NE(fresh(record(255, 32)), fresh(record(255, 0)));
}

TEST(BrushEffectsTest, SoftenBlurFollowsTheFullHeightInTheDetailEngine) {
  const Bitmap source = TestPicture();
  const int fullHeight = source.Height() * 4;
  for (bool detail : {false, true}) {
    TLomoProcessor engine;
    engine.SetPartImageVisible(detail);
    engine.PrepairImage(source, fullHeight, source.Width() * 4);
    engine.Brushes().Assign(Brush::Soften, FullMask(source.Width(), source.Height()));
    TLomoProcessorParamsV2 r = NeutralParams();
    r.SoftenBrush = 255;
    Bitmap expected = source;
    GaussianBlur(expected, 2.0 * (detail ? fullHeight : source.Height()) / 500);
    EXPECT_EQ(Render(engine, r), expected) << (detail ? "detail" : "preview");
  }
}

TEST(BrushEffectsTest, SaturationBrushBringsColourBackWherePainted) {
  const Bitmap source = TestPicture();
  TLomoProcessor engine;
  engine.PrepairImage(source);
  engine.Brushes().Assign(Brush::Saturation, LeftHalfMask(source.Width(), source.Height()));
  TLomoProcessorParamsV2 r = NeutralParams();
  r.SaturationBrush = 255;
  const Bitmap result = Render(engine, r);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) {
      const Rgb s = test::PixelAt(source, x, y), o = test::PixelAt(result, x, y);
      if (x < source.Width() / 2) {
        ASSERT_EQ(o, s) << x << "," << y;
      } else {
        const std::uint8_t g = GreyOf(s.r, s.g, s.b);
        ASSERT_EQ(o, (Rgb{g, g, g})) << x << "," << y;
      }
    }
}

}  // namespace
}  // namespace quintaro
