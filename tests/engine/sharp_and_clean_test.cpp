// Sharpening and cleaning through the engine: identities at strength 0, reuse of the cached
// multipliers, the detail engine's filter sizes, grey pictures, and the sharpening against a
// plain per-pixel reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/film/grain_picture.h"
#include "engine/lomo_processor.h"
#include "film/film_test_support.h"
#include "engine/sharpen/luminance_noise.h"
#include "engine/sharpen/purple_fringe.h"
#include "engine/sharpen/sharpen_multiplier.h"
#include "platform/imageops/sharpen.h"
#include "platform/numeric.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

using Edit = std::function<void(TLomoProcessorParamsV2&)>;

TLomoProcessorParamsV2 With(const Edit& edit) {
  TLomoProcessorParamsV2 r = NeutralParams();
  edit(r);
  return r;
}

// A picture with flat areas, edges, purple and noise: every cleaning step has work.
Bitmap TestPicture(std::uint32_t seed = 3) {
  Bitmap b = test::RandomPicture(72, 54, PixelFormat::Bgr24, seed, 24);
  for (int y = 0; y < b.Height(); ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < b.Width(); ++x, p += 3) {
      const bool right = x >= 36, low = y >= 27;
      p[0] = static_cast<std::uint8_t>(p[0] + (right ? 200 : 40));  // blue
      p[1] = static_cast<std::uint8_t>(p[1] + (low ? 150 : 20));    // green
      p[2] = static_cast<std::uint8_t>(p[2] + (right ? 180 : 90));  // red
    }
  }
  return b;
}

Bitmap Render(TLomoProcessor& engine, const TLomoProcessorParamsV2& record) {
  engine.ApplyEffects(record);
  return engine.BitmapWithEffects();
}

Bitmap RenderFresh(const Bitmap& source, const TLomoProcessorParamsV2& record,
                   int fullHeight = -1, int fullWidth = -1, bool detail = false) {
  TLomoProcessor engine;
  engine.SetPartImageVisible(detail);
  engine.PrepairImage(source, fullHeight, fullWidth);
  return Render(engine, record);
}

void LuminanceNoise(TLomoProcessorParamsV2& r, int a) {
  r.ApplyLuminanceNoiseReduction = 1, r.LuminanceNoiseReduction = a;
}
void ChromaNoise(TLomoProcessorParamsV2& r, int a) {
  r.ApplyChromaNoiseReduction = 1, r.ChromaNoiseReduction = a;
}
void Aberration(TLomoProcessorParamsV2& r, int a) {
  r.ApplyChromaticAberrationRemoval = 1, r.ChromaticAberrationRemoval = a;
}
void Sharpness(TLomoProcessorParamsV2& r, int s) {
  r.ApplySharpen = 1, r.Sharpness = s, r.SharpenRadius = 30, r.SharpenMasking = 60;
}
void SmartContrast(TLomoProcessorParamsV2& r, int s) { r.ApplySmartContrast = 1, r.SmartContrast = s; }
void Glow(TLomoProcessorParamsV2& r, int s) { r.ApplyGlow = 1, r.Glow = s; }
void LightBalance(TLomoProcessorParamsV2& r, int s) { r.ApplyLightBalance = 1, r.LeftCrop = s; }

// Every step of the stage, and the light balance. (The grey median of the luminance noise
// reduction keeps a radius of its own for small pictures, so it is left out.)
void Everything(TLomoProcessorParamsV2& r) {
  LuminanceNoise(r, 100);
  ChromaNoise(r, 120);
  Aberration(r, 150);
  Sharpness(r, 30);
  r.SharpenRadius = 100;
  SmartContrast(r, 25);
  Glow(r, 90);
  LightBalance(r, 100);
}

using Strength = void (*)(TLomoProcessorParamsV2&, int);

struct StrengthCase {
  const char* name;
  Strength set;
  int first, second, third;
  bool fastPath;  // a strength change takes the sharp-and-clean fast path
};

const StrengthCase kStrengthCases[] = {
    {"luminance_noise_blur_then_median", LuminanceNoise, 60, 200, 255, false},
    {"luminance_noise_crossing_127", LuminanceNoise, 127, 128, 100, false},
    {"chroma_noise", ChromaNoise, 50, 180, 255, true},
    {"chromatic_aberration", Aberration, 80, 200, 30, true},
    {"sharpen_masked", Sharpness, 10, 40, 64, true},
    {"smart_contrast", SmartContrast, 10, 30, 50, true},
    {"glow", Glow, 40, 120, 255, true},
    {"light_balance", LightBalance, 40, 120, 200, false},
};

class Strengths : public testing::TestWithParam<StrengthCase> {};

TEST_P(Strengths, ZeroLeavesThePictureAsItIs) {
  const Bitmap source = TestPicture();
  ASSERT_EQ(RenderFresh(source, NeutralParams()), source);
  EXPECT_EQ(RenderFresh(source, With([](auto& r) { GetParam().set(r, 0); })), source);
}

TEST_P(Strengths, ChangeWithReadyCachesMatchesAFreshRender) {
  const StrengthCase& c = GetParam();
  const Bitmap source = TestPicture();
  TLomoProcessor engine;
  engine.PrepairImage(source);
  for (int s : {c.first, c.second, c.third}) {
    const TLomoProcessorParamsV2 record = With([&](auto& r) { c.set(r, s); });
    engine.PrepairImage(source);
    EXPECT_EQ(Render(engine, record), RenderFresh(source, record)) << "strength " << s;
  }
  if (c.fastPath) {
    // The last change only reapplied the cached multipliers on the fast path.
    EXPECT_EQ(engine.LastStageTrace().Cache(FastPath::SharpAndClean), FastPathCache::Reused);
  }
}

INSTANTIATE_TEST_SUITE_P(SharpAndClean, Strengths, testing::ValuesIn(kStrengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sharpness drag with every multiplier of the stage on, grain included: once the caches are
// ready the fast path applies them all in one pass, with the bytes of applying them one by
// one, as the fast path does when it has just built its cache.
TEST(SharpAndCleanTest, EveryMultiplierInOnePassMatchesStepByStep) {
  film_test::EffectsFolder effects;
  const Bitmap source = TestPicture();
  auto record = [](int sharpness) {
    return With([&](auto& r) {
      LuminanceNoise(r, 200);
      Sharpness(r, sharpness);
      SmartContrast(r, 20);
      Glow(r, 70);
      r.ApplyNoise = 1, r.Noise = 120;
    });
  };
  auto engineAfter = [&](TLomoProcessor& engine, int firstSharpness) {
    engine.SetEffectsFolder(effects.path());
    engine.PrepairImage(source);
    Render(engine, record(firstSharpness));
  };
  TLomoProcessor engine;
  engineAfter(engine, 10);
  Render(engine, record(40));
  for (int s : {64, 5}) {
    engine.PrepairImage(source);
    const Bitmap chained = Render(engine, record(s));
    EXPECT_EQ(engine.LastStageTrace().Cache(FastPath::SharpAndClean), FastPathCache::Reused);
    TLomoProcessor stepByStep;
    engineAfter(stepByStep, 10);
    EXPECT_EQ(chained, Render(stepByStep, record(s))) << "sharpness " << s;
    EXPECT_EQ(stepByStep.LastStageTrace().Cache(FastPath::SharpAndClean), FastPathCache::Built);
  }
}

TEST(SharpAndCleanTest, LuminanceNoiseCrossFadesBothMethods) {
  struct Row {
    int a;
    bool blurStep;
    int blur;
    bool medianStep;
    int median;
  };
  for (const Row& row : {Row{0, true, 0, false, 0}, Row{127, true, 254, false, 0},
                         Row{128, true, 253, true, 2}, Row{254, true, 1, true, 254},
                         Row{255, false, 255, true, 256}}) {
    const LuminanceNoiseStrengths s = LuminanceNoiseStrengthsFor(row.a);
    EXPECT_EQ(s.blurStep, row.blurStep) << row.a;
    if (row.blurStep) {
      EXPECT_EQ(s.blur, row.blur) << row.a;
    }
    EXPECT_EQ(s.medianStep, row.medianStep) << row.a;
    EXPECT_EQ(s.median, row.median) << row.a;
  }
  // Masking 100 keeps the edges mask as it is; 1 lets nearly everything through.
  EXPECT_EQ(EdgesMaskLift(100), 0);
  EXPECT_EQ(EdgesMaskLift(1), 252);
}

TEST(SharpAndCleanTest, GreyPicturesGetNoChromaCleaning) {
  const Bitmap source = TestPicture();
  const Edit greys[] = {[](auto& r) { r.Saturation = -100; },
                        [](auto& r) { r.DesaturationType = dtAverage; }};
  for (const Edit& grey : greys) {
    const TLomoProcessorParamsV2 plain = With(grey);
    const TLomoProcessorParamsV2 cleaned = With([&](auto& r) {
      grey(r);
      ChromaNoise(r, 255);
      Aberration(r, 255);
    });
    EXPECT_EQ(RenderFresh(source, cleaned), RenderFresh(source, plain));
  }
  // In colour the same switches do change it.
  EXPECT_NE(RenderFresh(source, With([](auto& r) { ChromaNoise(r, 255); })), source);
}

TEST(SharpAndCleanTest, DetailEngineKeepsTheFullSizeFilterSizes) {
  const Bitmap source = TestPicture();
  const TLomoProcessorParamsV2 record = With(Everything);
  // The detail engine on a crop of a picture four times as high filters as an engine whose
  // prepared image is the full picture.
  const Bitmap atFullSize = RenderFresh(source, record);
  EXPECT_EQ(RenderFresh(source, record, source.Height() * 4, source.Width() * 4, true), atFullSize);
  EXPECT_NE(RenderFresh(source, record, source.Height() * 4, source.Width() * 4), atFullSize);
  // A small preview of a huge picture scales every filter to nothing.
  EXPECT_NO_THROW(RenderFresh(source, record, source.Height() * 1000, source.Width() * 1000));
}

TEST(SharpAndCleanTest, ANewCropNeverReusesTheLastCropsHelpers) {
  const TLomoProcessorParamsV2 record = With(Everything);
  const Bitmap first = TestPicture(3), second = TestPicture(4);
  TLomoProcessor detail;
  detail.SetPartImageVisible(true);
  detail.PrepairImage(first, first.Height() * 2, first.Width() * 2);
  Render(detail, record);
  // The same size, radius and masking: only the picture differs.
  detail.PrepairImage(second, second.Height() * 2, second.Width() * 2);
  EXPECT_EQ(Render(detail, record),
            RenderFresh(second, record, second.Height() * 2, second.Width() * 2, true));
  EXPECT_EQ(detail.GetSharpenMultiplier(100, 60).Width(), second.Width());
}

// The sharpened prepared image's brightness change, reapplied to the picture at 4 x Sharpness,
// written out pixel by pixel.
Bitmap NaiveSharpened(const Bitmap& source, int intensity, int neighbourhood, int sharpness) {
  Bitmap sharp = source;
  Sharpen(sharp, intensity, neighbourhood, RowThreads::CallingThread);
  const int s = 4 * sharpness;
  Bitmap out = source;
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) {
      const std::uint8_t* t = sharp.Row(y) + 3 * x;
      std::uint8_t* o = out.Row(y) + 3 * x;
      const int sumTop = t[0] + t[1] + t[2], sumBottom = o[0] + o[1] + o[2];
      const int m = sumBottom == 0
                        ? 127
                        : std::clamp(static_cast<int>(RoundHalfEven(127.0 * sumTop / sumBottom)), 0, 255);
      const double factor = m * (s / 32385.0) + (255.0 - s) / 255.0;
      for (int c = 0; c < 3; ++c) o[c] = ToByteRange(o[c] * factor);
    }
  return out;
}

TEST(SharpAndCleanTest, SharpeningMatchesAPlainReference) {
  const Bitmap source = TestPicture();
  const TLomoProcessorParamsV2 record = With([](auto& r) {
    Sharpness(r, 64);
    r.SharpenRadius = 100;
    r.SharpenMasking = 0;
  });
  // Full size and detail engine: intensity 32, neighbourhood Round(100 / 10) + 4.
  EXPECT_EQ(RenderFresh(source, record), NaiveSharpened(source, 32, 14, 64));
  EXPECT_EQ(RenderFresh(source, record, source.Height() * 4, source.Width() * 4, true),
            NaiveSharpened(source, 32, 14, 64));
  // A quarter of the full height: intensity 8, neighbourhood Round(2.5 + 4), halves to even.
  EXPECT_EQ(RenderFresh(source, record, source.Height() * 4, source.Width() * 4),
            NaiveSharpened(source, 8, 6, 64));
}

TEST(SharpAndCleanTest, PurpleFringesTakeThreeSuccessiveAverages) {
  // Hue 293 (purple), hue 250 (the first purple one), hue 240 (blue), grey.
  std::vector<std::uint8_t> bgr = {220, 50, 200, 255, 0, 43, 255, 0, 0, 90, 90, 90};
  RemovePurpleFringeRow(bgr.data(), 4);
  // R = (200 + 50 + 220) div 3 = 156, G = (156 + 50 + 220) div 3 = 142,
  // B = (156 + 142 + 220) div 3 = 172.
  const std::vector<std::uint8_t> expected = {172, 142, 156, 157, 118, 99, 255, 0, 0, 90, 90, 90};
  EXPECT_EQ(bgr, expected);
}

}  // namespace
}  // namespace quintaro
