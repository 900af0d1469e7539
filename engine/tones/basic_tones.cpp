/*
 * Folds the tone settings into one byte table per channel and maps packed pixels through the
 * tables. The build multiplies the factors of all controls for a level, turns the result into a
 * byte once, and sends it through the channel curve and then the tonal curve. Mapping gives the
 * vector form as many pixels as it takes and leaves the rest to the plain loop.
 */
#include "engine/tones/basic_tones.h"

#include "engine/tones/channel_luts_x86.h"
#include "engine/tones/tone_factors.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

// The brightness curve: a mix of i with a screen-like lift (positive) or a multiply-like
// darkening (negative).
void GetBrightnessCurveFactors(int brightness, ToneFactors& factors) {
  // Level 0 stays 0 under any factor, and the formulas below divide by i.
  factors[0] = 1;
  for (int i = 1; i <= 255; ++i) {
    // The squares are divided as integers. At level 128, brightness 255 gives 255 - 16129 / 256 =
    // 192, a factor of 1.5; brightness -255 gives 16384 / 256 = 64, a factor of 0.5.
    if (brightness > 0)
      factors[i] = ((brightness / 255.0) * (255 - ((255 - i) * (255 - i)) / 256) +
                    ((255 - brightness) / 255.0) * i) /
                   i;
    else if (brightness < 0)
      factors[i] = ((-brightness / 255.0) * ((i * i) / 256) + ((brightness + 255) / 255.0) * i) / i;
    else
      factors[i] = 1;
  }
}

}  // namespace

ChannelLuts BuildBasicTonesLuts(const BasicTonesSettings& settings, const ToneCurveTables& curves) {
  ToneFactors lights, shadows, contrast, curve;
  GetLightsFactors(settings.lights, lights);
  GetShadowsFactors(settings.shadows, shadows);
  GetContrastFactors(settings.contrast, settings.tonesMedian, contrast);
  GetBrightnessCurveFactors(settings.brightness, curve);
  // The gain towards the automatic white point.
  const double gain = (settings.brightness / 255.0) * (settings.exposureMultiplier - 1) + 1;

  ChannelLuts luts;
  for (int i = 0; i < 256; ++i) {
    const double g = i == 0 ? 1.0 : gain * i / i;
    const double f = lights[i] * g * curve[i] * contrast[i] * shadows[i];
    // The only rounding before the curves, so the controls add no rounding steps of their own.
    const std::uint8_t v = ToByteRange(i * f);
    luts.red[i] = curves.tonal[curves.red[v]];
    luts.green[i] = curves.tonal[curves.green[v]];
    luts.blue[i] = curves.tonal[curves.blue[v]];
  }
  return luts;
}

void MapPixelsThroughLutsPlain(const std::uint8_t* source, std::uint8_t* target,
                               std::uint8_t* copy, std::size_t pixels, const ChannelLuts& luts) {
  const std::uint8_t* const blue = luts.blue.data();
  const std::uint8_t* const green = luts.green.data();
  const std::uint8_t* const red = luts.red.data();
  for (std::size_t i = 0; i < pixels; ++i, source += 3, target += 3) {
    // All three bytes are read before any is written, which lets source and target be the same.
    const std::uint8_t b = blue[source[0]], g = green[source[1]], r = red[source[2]];
    target[0] = b;
    target[1] = g;
    target[2] = r;
    if (copy) {
      copy[0] = b, copy[1] = g, copy[2] = r;
      copy += 3;
    }
  }
}

void MapPixelsThroughLuts(const std::uint8_t* source, std::uint8_t* target, std::uint8_t* copy,
                          std::size_t pixels, const ChannelLuts& luts) {
  std::size_t done = 0;
#if QUINTARO_LUT_VBMI
  if (LutVbmiAvailable()) done = MapPixelsVbmi(source, target, copy, pixels, luts);
#endif
  // For 200 pixels the vector form does 192 and this call the last 8, from byte 576. A null copy
  // must stay null, since an offset would make it look like a real buffer.
  MapPixelsThroughLutsPlain(source + 3 * done, target + 3 * done, copy ? copy + 3 * done : nullptr,
                            pixels - done, luts);
}

}  // namespace quintaro
