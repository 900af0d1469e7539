/*
 * Stores the brightness change between two pictures as a grey multiplier, and replays or undoes
 * that change on a layer. Applying and reversing both check that the multiplier fits, build a
 * MultiplierScaling for the strength and return early if its table changes nothing.
 * ScaleRowsByMultiplier then does the pixels, on workers by bands when applying and on the calling
 * thread when reversing. Colour rows go through the vector form first, and the table finishes the
 * pixels it leaves.
 */
#include "engine/multiplier/multiplier_image.h"

#include <cmath>
#include <string>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "engine/multiplier/multiplier_rows.h"
#include "platform/band_runner.h"
#include "platform/imageops/pixel_math.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

std::string SizeText(const Bitmap& b) {
  return std::to_string(b.Width()) + "x" + std::to_string(b.Height());
}

// R + G + B of every pixel of a row (a grey value counts three times).
inline int ChannelSum(const std::uint8_t* row, int x, int channels) {
  // Tripling grey puts its sum in 0..765 like a colour pixel's, so either kind can be divided by
  // the other.
  if (channels == 3) return row[3 * x] + row[3 * x + 1] + row[3 * x + 2];
  return 3 * row[x];
}

}  // namespace

void PrepairMultiplierBitmap(const Bitmap& topLayer, const Bitmap& bottomLayer, Bitmap& output) {
  if (topLayer.Width() != bottomLayer.Width() || topLayer.Height() != bottomLayer.Height())
    throw ImageError("multiplier of pictures of different sizes: " + SizeText(topLayer) +
                     " over " + SizeText(bottomLayer));
  // A buffer that already fits is reused. A new one can start uninitialized because the bands
  // write its pixels.
  if (output.Width() != topLayer.Width() || output.Height() != topLayer.Height() ||
      !output.IsGray() || output.HasAlpha())
    output = Bitmap::Uninitialized(topLayer.Width(), topLayer.Height(), PixelFormat::Gray8);
  const int width = topLayer.Width();
  const int topChannels = topLayer.Channels(), bottomChannels = bottomLayer.Channels();
  RunStageBands(topLayer.Height(), [&](RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) {
      const std::uint8_t* top = topLayer.Row(y);
      const std::uint8_t* bottom = bottomLayer.Row(y);
      std::uint8_t* out = output.Row(y);
      for (int x = 0; x < width; ++x) {
        // A top sum of 450 over a bottom sum of 300 gives 57150 / 300 = 190.5, stored as 190.
        const int sb = ChannelSum(bottom, x, bottomChannels);
        const int st = ChannelSum(top, x, topChannels);
        // One correctly rounded division: ties are exact, so half to even is exact too.
        out[x] = sb == 0 ? 127 : ToByteRange(static_cast<double>(st * 127) / sb);
      }
    }
  });
}

namespace {
// 32385 is 127 * 255, so at m = 127 the slope term is strength / 255 and the offset fills it up to
// 1, which leaves the pixel unchanged at any strength.
double FactorSlope(int strength) { return strength / 32385.0; }
double FactorOffset(int strength) { return (255.0 - strength) / 255.0; }
}  // namespace

double MultiplierFactor(int m, int strength) {
  return m * FactorSlope(strength) + FactorOffset(strength);
}

namespace {

// row[c] = ToByteRange(c * factor) for c = 0..255.
void ScaledRow(double factor, std::uint8_t* row) {
#if defined(__x86_64__)
  // Two values at a time: clamped first, then converted with the default rounding (half to
  // even), so every entry is the byte ToByteRange gives.
  const __m128d f = _mm_set1_pd(factor), lo = _mm_setzero_pd(), hi = _mm_set1_pd(255.0);
  const __m128d step = _mm_set1_pd(2.0);
  // _mm_set_pd takes the high lane first, so lane 0 holds the even value that goes to row[i].
  __m128d c = _mm_set_pd(1.0, 0.0);
  for (int i = 0; i < 256; i += 2, c = _mm_add_pd(c, step)) {
    // Clamping must come before the conversion: a product too large for an int would convert to
    // 0x80000000, whose low byte is 0 instead of 255.
    const __m128d x = _mm_min_pd(_mm_max_pd(_mm_mul_pd(c, f), lo), hi);
    const __m128i v = _mm_cvtpd_epi32(x);
    row[i] = static_cast<std::uint8_t>(_mm_cvtsi128_si32(v));
    row[i + 1] = static_cast<std::uint8_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 4)));
  }
#else
  for (int c = 0; c < 256; ++c) row[c] = ToByteRange(c * factor);
#endif
}

}  // namespace

MultiplierScaling::MultiplierScaling(const std::array<double, 256>& factors) : factors_(factors) {
  for (int m = 0; m < 256; ++m) {
    std::uint8_t* row = &table_[std::size_t(m) * 256];
    ScaledRow(factors[m], row);
    // The first entry that differs clears the flag for good and ends the comparing. Forward
    // strength 0, with slope 0 and offset 1, keeps it true.
    for (int c = 0; identity_ && c < 256; ++c) identity_ = row[c] == c;
  }
}

MultiplierScaling MultiplierScaling::Forward(int strength) {
  std::array<double, 256> f;
  for (int m = 0; m < 256; ++m) f[m] = MultiplierFactor(m, strength);
  MultiplierScaling scaling(f);
  // The factors came from the same slope and offset functions, so the vector form can recompute
  // them bit for bit.
  scaling.linear_ = true;
  scaling.slope_ = FactorSlope(strength);
  scaling.offset_ = FactorOffset(strength);
  return scaling;
}

MultiplierScaling MultiplierScaling::Reverse(int strength) {
  std::array<double, 256> g;
  g[0] = 1.0;
  for (int m = 1; m < 256; ++m) {
    const double f = MultiplierFactor(m, strength);
    // The finite test also turns away a positive factor so small that its reciprocal overflows.
    g[m] = f > 0.0 && std::isfinite(1.0 / f) ? 1.0 / f : 1.0;
  }
  // linear_ stays false because reciprocals are not linear in m, so the vector form looks these
  // factors up.
  return MultiplierScaling(g);
}

void CheckMultiplierFits(const Bitmap& layer, const Bitmap& multiplier) {
  if (!multiplier.IsGray())
    throw ImageError("a multiplier image must be grey");
  if (multiplier.Width() != layer.Width() || multiplier.Height() != layer.Height())
    throw ImageError("multiplier image of " + SizeText(multiplier) + " for a picture of " +
                     SizeText(layer));
}

void ScaleRowsByMultiplier(Bitmap& layer, const Bitmap& multiplier, const MultiplierScaling& scaling,
                           RowRange rows) {
  const int width = layer.Width();
  const bool colour = layer.Channels() == 3;
  for (int y = rows.begin; y < rows.end; ++y) {
    std::uint8_t* p = layer.Row(y);
    const std::uint8_t* m = multiplier.Row(y);
    if (colour) {
      const MultiplierRowStep step = MultiplierRowStep::Of(scaling, m);
      const int done = ScaleColourPixelsVector(p, p, width, &step, 1);
      // p skips the pixels already scaled, which must not be scaled twice, while m is still
      // indexed from the row's start.
      p += std::size_t(done) * 3;
      for (int x = done; x < width; ++x, p += 3) {
        const std::uint8_t* t = scaling.ForMultiplier(m[x]);
        p[0] = t[p[0]];
        p[1] = t[p[1]];
        p[2] = t[p[2]];
      }
    } else {
      for (int x = 0; x < width; ++x) p[x] = scaling.ForMultiplier(m[x])[p[x]];
    }
  }
}

void ApplyMultiplierImage(Bitmap& layer, const Bitmap& multiplier, int strength, QuarterFlags& flags) {
  CheckMultiplierFits(layer, multiplier);
  const MultiplierScaling scaling = MultiplierScaling::Forward(strength);
  if (scaling.Identity()) return;
  // The table is complete before the workers start and they only read it.
  RunStageWorkers(flags, [&](int quarter) {
    ScaleRowsByMultiplier(layer, multiplier, scaling, StageBandRows(layer.Height(), quarter));
  });
}

// Clamped values do not come back: under factor 2, 50 becomes 100 and returns to 50, but 200
// becomes 255 and returns to about 128.
void ReverseMultiplierImage(Bitmap& layer, const Bitmap& multiplier, int strength) {
  CheckMultiplierFits(layer, multiplier);
  const MultiplierScaling scaling = MultiplierScaling::Reverse(strength);
  if (scaling.Identity()) return;
  ScaleRowsByMultiplier(layer, multiplier, scaling, RowRange{0, layer.Height()});
}

}  // namespace quintaro
