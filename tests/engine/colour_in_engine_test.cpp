// The colour adjustments through ApplyEffects: each record turns the prepared picture into
// what the colour plans give on their own.
#include <gtest/gtest.h>

#include "engine/colour/basic_colours_band.h"
#include "engine/colour/colours_band.h"
#include "engine/colour/polaroid.h"
#include "engine/lomo_processor.h"
#include "engine/tones/tone_factors.h"
#include "platform/bands.h"
#include "platform/histogram.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

// Takes the median from the grey histogram of the untouched picture before any row is changed,
// then hands the band a callback that turns each contrast slider value into factors for that
// median. The whole picture goes through as one row range, so the result does not depend on how
// rows are split.
Bitmap ColoursOf(const Bitmap& picture, const TLomoProcessorParamsV2& r) {
  const int median = TonesMedianOf(ComputeHistogram(picture).gray);
  Bitmap out = picture;
  ColoursBand(r, [median](int v) {
    ToneFactors f;
    GetContrastFactors(v, median, f);
    return f;
  }).ApplyToRows(out, RowRange{0, out.Height()});
  return out;
}

class ColourInEngine : public testing::Test {
 protected:
  void SetUp() override { engine.PrepairImage(picture); }
  const Bitmap& Apply(TLomoProcessorParamsV2& r) {
    // Prepares the picture again on each call, so a test can apply two records in turn and compare
    // both with results computed from the same source.
    engine.PrepairImage(picture);
    // The record the engine returns replaces the caller's, which lets tests read the fields it
    // reports back. Tests that still need the settings they asked for must copy them before
    // calling.
    r = engine.ApplyEffects(r);
    return engine.BitmapWithEffects();
  }
  const Bitmap picture = test::RandomPicture(48, 37, PixelFormat::Bgr24, 71);
  TLomoProcessor engine;
};

TEST_F(ColourInEngine, ColoursStepChangesThePictureAsItsPlanDoes) {
  TLomoProcessorParamsV2 r = NeutralParams();
  r.Temperature = -70;
  r.Tint = 30;
  r.PopupColors = 1 << pclGreen;
  r.PopupColorsTolerance = 25;
  r.PopupSurroundingSaturation = 40;
  // A nonzero channel contrast makes the median-based factors in ColoursOf matter to the
  // comparison.
  r.RedContrast = 90;
  r.RGBIntensityParams.Blue = 12;
  r.ApplyLightsColor = 1;
  r.LightsHue = 30;
  r.LightsSaturation = 50;
  r.ShadowsHue = 200;
  r.ShadowsSaturation = 20;
  const TLomoProcessorParamsV2 asked = r;
  const Bitmap& out = Apply(r);
  EXPECT_NE(out, picture);
  EXPECT_EQ(out, ColoursOf(picture, asked));

  // A second value of one colour control gives that value's picture.
  r = asked;
  r.Temperature = 40;
  r.DesaturationType = dtScreen;
  const TLomoProcessorParamsV2 second = r;
  EXPECT_EQ(Apply(r), ColoursOf(picture, second));
}

TEST_F(ColourInEngine, BasicColoursAndDeepSkyRunInTheBasicsStage) {
  // One positive and one negative vibrance, so both directions are compared with the band run
  // alone.
  for (int vibrance : {60, -90}) {
    TLomoProcessorParamsV2 r = NeutralParams();
    r.Vibrance = vibrance;
    r.Saturation = 25;
    r.ApplyRoseNGreen = 1;
    r.DeepSkyRange = 30;
    const TLomoProcessorParamsV2 asked = r;
    Bitmap expected = picture;
    BasicColoursBand(asked).ApplyToRows(expected, RowRange{0, expected.Height()});
    EXPECT_EQ(Apply(r), expected) << vibrance;
    // The test leaves ApplyContrast alone, so this checks the value found in the record that
    // ApplyEffects returned.
    EXPECT_EQ(r.ApplyContrast, 1);
  }
}

TEST_F(ColourInEngine, PolaroidIsDrawnAndMarked) {
  TLomoProcessorParamsV2 r = NeutralParams();
  r.ApplyPolaroid = 1;
  Bitmap expected = picture;
  ApplyPolaroid(expected);
  EXPECT_EQ(Apply(r), expected);
  EXPECT_EQ(r.ApplyPolaroid, 1);
}

TEST_F(ColourInEngine, NeutralRecordLeavesThePicture) {
  TLomoProcessorParamsV2 r = NeutralParams();
  EXPECT_EQ(Apply(r), picture);
}

}  // namespace
}  // namespace quintaro
