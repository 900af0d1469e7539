/*
 * Works on linear RGBA floats in two chains that both begin with Sanitise: SquishDynamicRange then
 * compresses the picture in place, or Shrink and ToSrgb8 turn it into display bytes. Sanitise has
 * to come first, since a single NaN would spread through the log-average to the whole picture, or
 * through a block's average to its pixel.
 */
#include "tools/hdr_common/tone_mapping.h"

#include <algorithm>
#include <cmath>

namespace quintaro::hdr {

namespace {

double Luminance(const float* pixel) { return 0.2126 * pixel[0] + 0.7152 * pixel[1] + 0.0722 * pixel[2]; }

}  // namespace

void Sanitise(LinearImage& image) {
  for (float& value : image.rgba) {
    // Alpha goes through the same limits as the colours; minus infinity becomes 0.
    if (std::isnan(value) || value < 0.0f) value = 0.0f;
    else if (value > kLargestHalf) value = kLargestHalf;
  }
}

void SquishDynamicRange(LinearImage& image, const SquishSettings& settings) {
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  if (count == 0) return;
  double logSum = 0.0, maxLuminance = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double luminance = Luminance(&image.rgba[i * 4]);
    // The small offset keeps the logarithm finite for black pixels.
    logSum += std::log(1e-6 + luminance);
    maxLuminance = std::max(maxLuminance, luminance);
  }
  const double logAverage = std::exp(logSum / static_cast<double>(count));
  const double scale = settings.key / logAverage;
  // The curve only rises, so the largest luminance also gives the largest result, and fit is known
  // before the second pass. A scaled maximum of 99 gives 0.99, so fit is about 0.96.
  const double brightest = scale * maxLuminance / (1.0 + scale * maxLuminance);
  const double fit = brightest > settings.ceiling ? settings.ceiling / brightest : 1.0;

  for (std::size_t i = 0; i < count; ++i) {
    float* pixel = &image.rgba[i * 4];
    const double luminance = Luminance(pixel);
    // Black has no ratio to scale by; this avoids dividing by zero.
    if (luminance <= 0.0) {
      pixel[0] = pixel[1] = pixel[2] = 0.0f;
      continue;
    }
    const double scaled = scale * luminance;
    double ratio = fit * scaled / (1.0 + scaled) / luminance;
    // Limiting luminance does not limit the channels: pure blue of 1 has luminance 0.0722, and
    // bringing that to 0.1 would put blue at about 1.39.
    const double largest = ratio * std::max({pixel[0], pixel[1], pixel[2]});
    if (largest > settings.ceiling) ratio *= settings.ceiling / largest;
    for (int c = 0; c < 3; ++c) pixel[c] = static_cast<float>(pixel[c] * ratio);
  }
}

LinearImage Shrink(const LinearImage& image, int factor) {
  if (factor <= 1) return image;
  LinearImage result;
  // Rounded up so that no pixels are lost: width 10 by factor 4 gives 3 columns, the last
  // averaging 2.
  result.width = (image.width + factor - 1) / factor;
  result.height = (image.height + factor - 1) / factor;
  // The old windows count source pixels, so the smaller picture gets new ones starting at (0, 0).
  result.dataWindow = Imath::Box2i(Imath::V2i(0, 0), Imath::V2i(result.width - 1, result.height - 1));
  result.displayWindow = result.dataWindow;
  result.rgba.assign(static_cast<std::size_t>(result.width) * result.height * 4, 0.0f);
  for (int y = 0; y < result.height; ++y) {
    const int top = y * factor, bottom = std::min(image.height, top + factor);
    for (int x = 0; x < result.width; ++x) {
      const int left = x * factor, right = std::min(image.width, left + factor);
      double sum[4] = {0, 0, 0, 0};
      for (int sy = top; sy < bottom; ++sy) {
        const float* in = image.Pixel(left, sy);
        for (int sx = left; sx < right; ++sx, in += 4)
          for (int c = 0; c < 4; ++c) sum[c] += in[c];
      }
      // The pixels really summed, not factor squared, or the cut-off edge blocks would turn dark.
      const double area = static_cast<double>(bottom - top) * (right - left);
      float* out = result.Pixel(x, y);
      for (int c = 0; c < 4; ++c) out[c] = static_cast<float>(sum[c] / area);
    }
  }
  return result;
}

std::uint8_t LinearToSrgb8(float value) {
  if (!(value > 0.0f)) return 0;  // NaN too
  if (value >= 1.0f) return 255;
  const double encoded = value <= 0.0031308 ? 12.92 * value : 1.055 * std::pow(value, 1.0 / 2.4) - 0.055;
  // 0.5 encodes to about 0.735 and becomes 188.
  return static_cast<std::uint8_t>(std::clamp(std::nearbyint(encoded * 255.0), 0.0, 255.0));
}

std::vector<std::uint8_t> ToSrgb8(const LinearImage& image) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * image.height * 3);
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < image.height; ++y) {
    const float* in = image.Pixel(0, y);
    // Input moves on by 4 and output by 3, which skips alpha.
    for (int x = 0; x < image.width; ++x, in += 4, out += 3)
      for (int c = 0; c < 3; ++c) out[c] = LinearToSrgb8(in[c]);
  }
  return rgb;
}

}  // namespace quintaro::hdr
