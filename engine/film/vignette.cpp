#include "engine/film/vignette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/band_runner.h"
#include "platform/imageops/vector_kernels.h"
#include "platform/numeric.h"

namespace quintaro {

VignetteShape PrepareVignette(int strength, int width, int height) {
  const int a = std::clamp(strength, -kMaxVignetteStrength, kMaxVignetteStrength);
  VignetteShape shape;
  const int d = static_cast<int>(RoundHalfEven(std::abs(a) * 100.0 / 255.0));
  shape.gain = a / 256.0;
  shape.exponent = (100 - d) / 20.0 + 1;
  shape.centreX = width / 2.0;
  shape.centreY = height / 2.0;
  shape.halfDiagonal = std::sqrt(shape.centreX * shape.centreX + shape.centreY * shape.centreY);
  return shape;
}

namespace {

// Round half to even for 0 <= v < 2^51 (as RoundHalfEven in the default rounding mode),
// then limit to 255: without a library call per channel.
constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
inline std::uint8_t ByteOfNonNegative(double v) {
  const double r = (v + kMagic) - kMagic;
  return r >= 255.0 ? std::uint8_t{255} : static_cast<std::uint8_t>(r);
}

void ScaleRow(std::uint8_t* p, const std::vector<double>& factor, int width) {
  // Factors lie in 1/256..2 (the strength is limited), so c * f is never negative.
  const int half = width / 2;
  for (int x = 0; x < width; ++x, p += 3) {
    const double f = factor[x <= half ? x : width - x];
    p[0] = ByteOfNonNegative(p[0] * f);
    p[1] = ByteOfNonNegative(p[1] * f);
    p[2] = ByteOfNonNegative(p[2] * f);
  }
}

#if defined(__x86_64__)
// ByteOfNonNegative(p[i] * factor[i]) for `count` channels, four at a time: the same
// product, the same rounding by the same sum and difference, the same limit (no fused
// multiply-add: the target has none).
__attribute__((target("avx2"))) inline __m128i ScaledFour(const std::uint8_t* p, const double* factor) {
  std::int32_t bytes;
  std::memcpy(&bytes, p, 4);
  const __m256d v = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes)));
  const __m256d product = _mm256_mul_pd(v, _mm256_loadu_pd(factor));
  const __m256d magic = _mm256_set1_pd(kMagic);
  return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_sub_pd(_mm256_add_pd(product, magic), magic), _mm256_set1_pd(255.0)));
}

__attribute__((target("avx2"))) void ScaleChannelsAvx2(std::uint8_t* p, const double* factor, int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i words = _mm_packs_epi32(ScaledFour(p + i, factor + i), ScaledFour(p + i + 4, factor + i + 4));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(words, words));
  }
  for (; i < count; ++i) p[i] = ByteOfNonNegative(p[i] * factor[i]);
}
#endif

}  // namespace

void ApplyVignetteBand(Bitmap& image, const VignetteShape& shape, int band) {
  if (image.IsGray() || image.Width() / 2.0 != shape.centreX ||
      image.Height() / 2.0 != shape.centreY)
    throw ImageError("Vignette: the picture does not match the prepared size");
  const int width = image.Width(), height = image.Height();
  const RowRange upper = StageBandRows(height / 2 + 1, band);
  if (shape.Identity() || width == 0 || height == 0 || upper.Empty()) return;
  const int half = width / 2;
  std::vector<double> factor(static_cast<std::size_t>(half) + 1);
#if defined(__x86_64__)
  // The vector form reads a factor per channel, laid out once for a row and its mirror.
  const bool vector = VectorKernelsEnabled();
  std::vector<double> channels(vector ? 3 * static_cast<std::size_t>(width) : 0);
#endif
  for (int y = upper.begin; y < upper.end; ++y) {
    const double dy = y - shape.centreY;
    const double dy2 = dy * dy;
    for (int x = 0; x <= half; ++x) {
      const double dx = x - shape.centreX;
      const double r = std::sqrt(dx * dx + dy2);
      factor[x] = shape.gain * std::pow(r / shape.halfDiagonal, shape.exponent) + 1;
    }
    const int mirror = height - y;
    const bool mirrored = mirror < height && mirror != y;
#if defined(__x86_64__)
    if (vector) {
      for (int x = 0; x < width; ++x) {
        const double f = factor[x <= half ? x : width - x];
        channels[3 * x] = channels[3 * x + 1] = channels[3 * x + 2] = f;
      }
      ScaleChannelsAvx2(image.Row(y), channels.data(), 3 * width);
      if (mirrored) ScaleChannelsAvx2(image.Row(mirror), channels.data(), 3 * width);
      continue;
    }
#endif
    ScaleRow(image.Row(y), factor, width);
    if (mirrored) ScaleRow(image.Row(mirror), factor, width);
  }
}

void ApplyVignette(Bitmap& image, int strength) {
  const VignetteShape shape = PrepareVignette(strength, image.Width(), image.Height());
  if (shape.Identity()) return;
  RunBands(kStageBands, [&](int band) { ApplyVignetteBand(image, shape, band + 1); });
}

void ApplyVignetteToBand(Bitmap& image, int strength, int band) {
  ApplyVignetteBand(image, PrepareVignette(strength, image.Width(), image.Height()), band);
}

void VignetteEffect(const TLomoProcessorParamsV2& params, FilmEffectContext& context) {
  const int strength = params.VignetteStregth;
  context.runBands([&](int band) { ApplyVignetteToBand(context.image, strength, band); });
  context.applied.VignetteStregth = strength;
}

}  // namespace quintaro
