/*
 * Compares ColoursBand, which applies all colour steps in one pass over rows, with StepByStep,
 * which applies them to one pixel at a time in a fixed order. Records built from EverythingOn
 * switch steps on and off between them. Both sides get their contrast factors from FakeContrast,
 * so no picture median is involved. The band runs in place over the stage bands, as
 * RunOnStageBands splits them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/colour/colours_band.h"
#include "engine/colour/desaturation_styles.h"
#include "platform/bands.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

using test::RandomPicture;

// Contrast factors that depend on the slider value, so each channel's own value shows.
ContrastFactorTable FakeContrast(int value) {
  // The factor is 1 at level 128 and tilts with the slider: 120 gives about 1.38 at level 255, and
  // -80 gives about 0.75.
  ContrastFactorTable t;
  for (int i = 0; i < 256; ++i) t[i] = 1.0 + value * (i - 128) / 40000.0;
  return t;
}

int Byte(double v) {
  const double r = std::nearbyint(v);
  return r < 0 ? 0 : r > 255 ? 255 : static_cast<int>(r);
}

// Green contrast and one intensity stay 0, so the skipping of neutral channel settings is covered
// as well. Only the shadows flag is set, yet the lights values are filled in too, because either
// flag starts split toning with all its values.
TLomoProcessorParamsV2 EverythingOn() {
  TLomoProcessorParamsV2 r{};
  r.Temperature = 60;
  r.Tint = -25;
  r.DesaturationType = dtNone;
  r.PopupColors = (1 << pclRed) | (1 << pclGreen);
  r.PopupColorsTolerance = 20;
  r.PopupSurroundingSaturation = 90;
  r.RedContrast = 120;
  r.BlueContrast = -80;
  r.RGBIntensityParams = {10, -20, 0};
  r.ApplyShadowsColor = 1;
  r.ShadowsHue = 220;
  r.ShadowsSaturation = 40;
  r.LightsHue = 40;
  r.LightsSaturation = 30;
  r.BiColorBalance = 15;
  r.ApplyRemoveGreenChanel = 0;
  r.ApplyTekniKolor = 1;
  return r;
}

// Each step on one pixel at a time, in the order of the colours step.
Bitmap StepByStep(const Bitmap& in, const TLomoProcessorParamsV2& r) {
  Bitmap out = in;
  const auto prefs = MakeTemperatureAndTintPrefs(r.Temperature, r.Tint);
  const ColourPopupRows popup({r.PopupColors, r.PopupColorsTolerance, r.PopupSurroundingSaturation});
  const SplitToningRows split({r.ShadowsHue, r.ShadowsSaturation, r.LightsHue, r.LightsSaturation,
                               r.BiColorBalance});
  // These arrays run blue, green, red to match the byte order, so one index serves both the
  // setting and the pixel byte.
  const int contrast[3] = {r.BlueContrast, r.GreenContrast, r.RedContrast};
  const int intensity[3] = {r.RGBIntensityParams.Blue, r.RGBIntensityParams.Green,
                            r.RGBIntensityParams.Red};
  const bool removed[3] = {r.ApplyRemoveBlueChanel != 0, r.ApplyRemoveGreenChanel != 0,
                           r.ApplyRemoveRedChanel != 0};
  for (std::size_t i = 0; i < in.PixelCount(); ++i) {
    // Steps through the data three bytes at a time, which relies on rows following one another
    // without padding.
    std::uint8_t* p = out.Data() + 3 * i;
    RGBTemperatureAndTintChange2(p[2], p[1], p[0], prefs);
    if (r.DesaturationType != dtNone)
      p[0] = p[1] = p[2] = std::uint8_t(DesaturatedGrey(TDesaturationType(r.DesaturationType), p[2], p[1], p[0]));
    if (r.PopupColors != 0) popup.Apply(p, 1);
    for (int c = 0; c < 3; ++c) {
      // The factor is looked up by the channel's value before the change, and the result is a byte
      // again before the intensity is added, so the two roundings must stay separate.
      if (contrast[c] != 0) p[c] = Byte(p[c] * FakeContrast(contrast[c])[p[c]]);
      if (intensity[c] != 0) p[c] = Byte(p[c] + intensity[c]);
    }
    if (r.ApplyLightsColor || r.ApplyShadowsColor) split.Apply(p, 1);
    for (int c = 0; c < 3; ++c)
      if (removed[c]) p[c] = 0;
    if (r.ApplyTekniKolor) {
      // The boost needs all three old values for each channel, so they are copied before the first
      // one is overwritten.
      const int b = p[0], g = p[1], rr = p[2];
      p[0] = std::clamp(2 * b - (g + rr) / 2, 0, 255);
      p[1] = std::clamp(2 * g - (rr + b) / 2, 0, 255);
      p[2] = std::clamp(2 * rr - (g + b) / 2, 0, 255);
    }
  }
  return out;
}

void RunOnStageBands(const ColoursBand& band, Bitmap& picture) {
  // Band numbers start at 1. The bands work in place, so together they must cover each row exactly
  // once: a missed row would stay unchanged and a repeated one would be adjusted twice.
  for (int q = 1; q <= kStageBands; ++q) band.ApplyToRows(picture, StageBandRows(picture.Height(), q));
}

TEST(ColoursBand, NeutralRecordChangesNoPixelAndAsksForNoContrast) {
  // Counts calls to the contrast callback, to show that a record without contrast does not ask for
  // a table.
  int asked = 0;
  const ColoursBand band(TLomoProcessorParamsV2{}, [&](int v) {
    ++asked;
    return FakeContrast(v);
  });
  EXPECT_TRUE(band.Identity());
  EXPECT_EQ(asked, 0);
  const Bitmap picture = RandomPicture(23, 17, PixelFormat::Bgr24, 51);
  Bitmap out = picture;
  RunOnStageBands(band, out);
  EXPECT_EQ(out, picture);
  // Split toning on with both saturations 0 and a balance changes nothing either.
  TLomoProcessorParamsV2 r{};
  r.ApplyLightsColor = 1;
  r.BiColorBalance = 50;
  RunOnStageBands(ColoursBand(r, FakeContrast), out);
  EXPECT_EQ(out, picture);
}

TEST(ColoursBand, StepsRunInTheirOrderOnEveryPixel) {
  const Bitmap picture = RandomPicture(41, 19, PixelFormat::Bgr24, 52);
  std::vector<TLomoProcessorParamsV2> records(4, EverythingOn());
  records[1].DesaturationType = dtContrast;
  records[1].PopupColors = 0;
  records[2].ApplyRemoveGreenChanel = 1;
  records[2].ApplyRemoveRedChanel = 1;
  records[2].ApplyTekniKolor = 0;
  // Neutral temperature and tint with both toning flags off leave those steps idle, while the
  // popup now receives the grey pixels of the infrared style.
  records[3].Temperature = 0;
  records[3].Tint = 0;
  records[3].ApplyShadowsColor = 0;
  records[3].DesaturationType = dtInfrared;
  for (const auto& r : records) {
    Bitmap out = picture;
    RunOnStageBands(ColoursBand(r, FakeContrast), out);
    EXPECT_EQ(out, StepByStep(picture, r));
    // Guards against a pass in which the band and the reference both do nothing.
    EXPECT_NE(out, picture);
  }
}

}  // namespace
}  // namespace quintaro
