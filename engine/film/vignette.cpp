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

double VignetteFactor(const VignetteShape& shape, int x, double dy2) {
  const double dx = x - shape.centreX;
  const double r = std::sqrt(dx * dx + dy2);
  return shape.gain * std::pow(r / shape.halfDiagonal, shape.exponent) + 1;
}

namespace {

// Round half to even for 0 <= v < 2^51 (as RoundHalfEven in the default rounding mode),
// then limit to 255: without a library call per channel.
constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
inline std::uint8_t ByteOfNonNegative(double v) {
  const double r = (v + kMagic) - kMagic;
  return r >= 255.0 ? std::uint8_t{255} : static_cast<std::uint8_t>(r);
}

// The column whose factor column x shares (x and W - x lie as far from the centre).
inline int FactorColumn(int x, int width) { return x <= width / 2 ? x : width - x; }

// Channel i of a row scaled by the formula's own factor.
inline std::uint8_t ExactlyScaled(const std::uint8_t* row, int i, int width, const VignetteShape& shape, double dy2) {
  return ByteOfNonNegative(row[i] * VignetteFactor(shape, FactorColumn(i / 3, width), dy2));
}

void ScaleRow(std::uint8_t* p, const std::vector<double>& factor, int width) {
  // Factors lie in 1/256..2 (the strength is limited), so c * f is never negative.
  for (int x = 0; x < width; ++x, p += 3) {
    const double f = factor[FactorColumn(x, width)];
    p[0] = ByteOfNonNegative(p[0] * f);
    p[1] = ByteOfNonNegative(p[1] * f);
    p[2] = ByteOfNonNegative(p[2] * f);
  }
}

#if defined(__x86_64__)
// glibc's vector power (libmvec, the AVX2 form): within a unit in the last place of pow, not
// always equal to it. It takes its arguments in 256-bit registers; clang passes those of an
// external declaration on the stack whatever its target, so a clang build (the sanitized and
// fuzzing ones) takes the four powers from pow instead.
#if defined(__clang__)
__attribute__((target("avx2"))) inline __m256d VectorPower(__m256d base, __m256d exponent) {
  alignas(32) double b[4], e[4];
  _mm256_store_pd(b, base);
  _mm256_store_pd(e, exponent);
  for (int i = 0; i < 4; ++i) b[i] = std::pow(b[i], e[i]);
  return _mm256_load_pd(b);
}
#else
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4vv_pow(__m256d base, __m256d exponent);
__attribute__((target("avx2"))) inline __m256d VectorPower(__m256d base, __m256d exponent) {
  return _ZGVdN4vv_pow(base, exponent);
}
#endif

// A channel's product with a factor of the vector power rounds as its product with the exact
// factor wherever it lies further than this from a half: the factors differ by a few units in
// the last place (below 1e-15 for factors below 2), the products by 255 times that at most.
constexpr double kHalfMargin = 1e-9;

// The factors of columns 0..count-1 (count a multiple of 4) by the formula's steps, with the
// vector power.
__attribute__((target("avx2"))) void NearFactorsAvx2(const VignetteShape& shape, double dy2, int count,
                                                      double* factor) {
  const __m256d lanes = _mm256_set_pd(3, 2, 1, 0);
  const __m256d centreX = _mm256_set1_pd(shape.centreX), dy2s = _mm256_set1_pd(dy2);
  const __m256d halfDiagonal = _mm256_set1_pd(shape.halfDiagonal), exponent = _mm256_set1_pd(shape.exponent);
  const __m256d gain = _mm256_set1_pd(shape.gain), one = _mm256_set1_pd(1.0);
  for (int x = 0; x < count; x += 4) {
    const __m256d dx = _mm256_sub_pd(_mm256_add_pd(_mm256_set1_pd(x), lanes), centreX);
    const __m256d r = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), dy2s));
    const __m256d power = VectorPower(_mm256_div_pd(r, halfDiagonal), exponent);
    _mm256_storeu_pd(factor + x, _mm256_add_pd(_mm256_mul_pd(gain, power), one));
  }
}

// ByteOfNonNegative(p[i] * factor[i]) for four channels: the same product, the same rounding by
// the same sum and difference, the same limit (no fused multiply-add: the target has none).
// `nearHalf` gathers the lanes whose product lies within kHalfMargin of a half.
__attribute__((target("avx2"))) inline __m128i ScaledFour(const std::uint8_t* p, const double* factor,
                                                          __m256d& nearHalf) {
  std::int32_t bytes;
  std::memcpy(&bytes, p, 4);
  const __m256d v = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes)));
  const __m256d product = _mm256_mul_pd(v, _mm256_loadu_pd(factor));
  const __m256d magic = _mm256_set1_pd(kMagic);
  const __m256d rounded = _mm256_sub_pd(_mm256_add_pd(product, magic), magic);
  const __m256d distance = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(product, rounded));
  nearHalf = _mm256_or_pd(nearHalf, _mm256_cmp_pd(distance, _mm256_set1_pd(0.5 - kHalfMargin), _CMP_GE_OQ));
  return _mm256_cvttpd_epi32(_mm256_min_pd(rounded, _mm256_set1_pd(255.0)));
}

// Channels 0..3W-1 of row `row` (its dy2) scaled by the factors laid out per channel, which are
// the vector power's: a group of eight channels with a product near a half takes the exact
// factors instead, so the bytes are the formula's.
__attribute__((target("avx2"))) void ScaleChannelsAvx2(std::uint8_t* p, const double* factor, int width,
                                                       const VignetteShape& shape, double dy2) {
  const int count = 3 * width;
  const auto exact = [&](int i) { p[i] = ExactlyScaled(p, i, width, shape, dy2); };
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256d nearHalf = _mm256_setzero_pd();
    const __m128i low = ScaledFour(p + i, factor + i, nearHalf);
    const __m128i high = ScaledFour(p + i + 4, factor + i + 4, nearHalf);
    if (_mm256_movemask_pd(nearHalf) != 0) {
      for (int k = i; k < i + 8; ++k) exact(k);
      continue;
    }
    const __m128i words = _mm_packs_epi32(low, high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(words, words));
  }
  for (; i < count; ++i) exact(i);
}

// One row pair of the vector form: `channels` holds 3W factors, `near` the columns 0..W/2
// rounded up to four.
__attribute__((target("avx2"))) void VignetteRowsAvx2(Bitmap& image, const VignetteShape& shape, int y,
                                                       std::vector<double>& near, std::vector<double>& channels) {
  const int width = image.Width(), height = image.Height();
  const double dy = y - shape.centreY;
  const double dy2 = dy * dy;
  NearFactorsAvx2(shape, dy2, static_cast<int>(near.size()), near.data());
  for (int x = 0; x < width; ++x) {
    const double f = near[static_cast<std::size_t>(FactorColumn(x, width))];
    channels[3 * static_cast<std::size_t>(x)] = channels[3 * static_cast<std::size_t>(x) + 1] =
        channels[3 * static_cast<std::size_t>(x) + 2] = f;
  }
  ScaleChannelsAvx2(image.Row(y), channels.data(), width, shape, dy2);
  const int mirror = height - y;
  if (mirror < height && mirror != y) ScaleChannelsAvx2(image.Row(mirror), channels.data(), width, shape, dy2);
}
#endif

}  // namespace

void ScaleVignetteRowNear(std::uint8_t* row, const double* factors, int width, const VignetteShape& shape,
                          double dy2) {
#if defined(__x86_64__)
  if (VectorKernelsEnabled()) {
    ScaleChannelsAvx2(row, factors, width, shape, dy2);
    return;
  }
#endif
  for (int i = 0; i < 3 * width; ++i) row[i] = ExactlyScaled(row, i, width, shape, dy2);
}

void ApplyVignetteBand(Bitmap& image, const VignetteShape& shape, int band) {
  if (image.IsGray() || image.Width() / 2.0 != shape.centreX ||
      image.Height() / 2.0 != shape.centreY)
    throw ImageError("Vignette: the picture does not match the prepared size");
  const int width = image.Width(), height = image.Height();
  const RowRange upper = StageBandRows(height / 2 + 1, band);
  if (shape.Identity() || width == 0 || height == 0 || upper.Empty()) return;
  const int half = width / 2;
#if defined(__x86_64__)
  if (VectorKernelsEnabled()) {
    std::vector<double> near((static_cast<std::size_t>(half) + 4) / 4 * 4);
    std::vector<double> channels(3 * static_cast<std::size_t>(width));
    for (int y = upper.begin; y < upper.end; ++y) VignetteRowsAvx2(image, shape, y, near, channels);
    return;
  }
#endif
  std::vector<double> factor(static_cast<std::size_t>(half) + 1);
  for (int y = upper.begin; y < upper.end; ++y) {
    const double dy = y - shape.centreY;
    const double dy2 = dy * dy;
    for (int x = 0; x <= half; ++x) factor[x] = VignetteFactor(shape, x, dy2);
    ScaleRow(image.Row(y), factor, width);
    const int mirror = height - y;
    if (mirror < height && mirror != y) ScaleRow(image.Row(mirror), factor, width);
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
