/*
 * Replaces each pixel by a weighted sum of pixels along a line. Trail turns the parameters into
 * offsets and weights once, and BlurRows applies them to a range of rows. Columns where some tap
 * would leave the row sideways go through BlurPixel, which clamps, and the rest go through a span
 * loop, AVX2 or plain. All of these add the taps in the same order in doubles, so the bytes don't
 * depend on the path taken.
 */
#include "platform/imageops/motion_blur.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/imageops/row_bands.h"
#include "platform/imageops/byte_range_avx2.h"
#include "platform/imageops/pixel_math.h"
#include "platform/imageops/vector_kernels.h"
#include "platform/numeric.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quintaro {

namespace {
struct Tap {
  int dx, dy;
  double weight;
};

// Prepared once per call: the trail's offsets and normalised weights.
std::vector<Tap> Trail(const MotionBlurParams& p) {
  const int radius = std::clamp(p.radius, 0, kMaxMotionBlurRadius);
  // The lower limit keeps the division by sigma squared below from dividing by zero.
  const double sigma = ClampFinite(p.sigma, kMinMotionBlurSigma, 1e6);
  const double angle = std::isfinite(p.angle) ? std::fmod(p.angle, 360.0) * std::numbers::pi / 180.0 : 0.0;
  std::vector<Tap> taps;
  double sum = 0.0;
  for (int k = 0; k <= radius; ++k) {
    const double w = std::exp(-static_cast<double>(k) * k / (2.0 * sigma * sigma));
    // Rows count downwards, hence the minus for dy: at 90 degrees k = 3 gives (0, -3). Rounding
    // can put two samples on one pixel, as k = 1 and k = 2 at 45 degrees both give (1, -1); they
    // stay separate taps.
    taps.push_back(Tap{static_cast<int>(RoundHalfEven(k * std::cos(angle))),
                       static_cast<int>(RoundHalfEven(-k * std::sin(angle))), w});
    sum += w;
  }
  // Sample 0 has weight 1, so sum is at least 1. With radius 1 and sigma 1 the weights 1 and 0.607
  // become 0.622 and 0.378.
  for (Tap& t : taps) t.weight /= sum;
  return taps;
}

// One pixel by the definition: the taps in trail order, positions clamped to the picture.
void BlurPixel(const Bitmap& source, std::uint8_t* out, const std::vector<Tap>& trail, int x, int y) {
  const int w = source.Width(), h = source.Height(), c = source.Channels();
  double sum[4] = {0.0, 0.0, 0.0, 0.0};
  for (const Tap& t : trail) {
    const std::uint8_t* p =
        source.Row(std::clamp(y + t.dy, 0, h - 1)) + static_cast<std::size_t>(std::clamp(x + t.dx, 0, w - 1)) * c;
    for (int ch = 0; ch < c; ++ch) sum[ch] += t.weight * p[ch];
  }
  for (int ch = 0; ch < c; ++ch) out[static_cast<std::size_t>(x) * c + ch] = FastToByteRange(sum[ch]);
}

// The bytes of a row between the columns every tap reaches without clamping: each byte
// summed over the taps in trail order from 0.0, as BlurPixel sums it (a product and an add
// per tap, never fused), so the values are the same.
constexpr int kSpanValues = 256;

// Works through blocks of up to 256 bytes with the sums on the stack. A block may split a pixel,
// which doesn't matter because a tap has the same weight for every channel. The caller must make
// taps[k] readable from begin to end.
void BlurSpanPlain(const std::uint8_t* const* taps, const double* weights, int count, std::size_t begin,
                   std::size_t end, std::uint8_t* out) {
  double sum[kSpanValues];
  for (std::size_t from = begin; from < end; from += kSpanValues) {
    const std::size_t n = std::min<std::size_t>(kSpanValues, end - from);
    std::fill(sum, sum + n, 0.0);
    for (int k = 0; k < count; ++k) {
      const std::uint8_t* p = taps[k] + from;
      const double weight = weights[k];
      for (std::size_t i = 0; i < n; ++i) sum[i] += weight * p[i];
    }
    for (std::size_t i = 0; i < n; ++i) out[from + i] = FastToByteRange(sum[i]);
  }
}

#if defined(__x86_64__)
// Takes 16 bytes at a time, as four groups of four doubles. It needs a processor with AVX2, so the
// caller must check first.
__attribute__((target("avx2"))) void BlurSpanAvx2(const std::uint8_t* const* taps, const double* weights,
                                                   int count, std::size_t begin, std::size_t end,
                                                   std::uint8_t* out) {
  std::size_t i = begin;
  const __m256d zero = _mm256_setzero_pd();
  for (; i + 16 <= end; i += 16) {
    __m256d s0 = zero, s1 = zero, s2 = zero, s3 = zero;
    for (int k = 0; k < count; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(taps[k] + i));
      const __m256d weight = _mm256_set1_pd(weights[k]);
      const __m256d v0 = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(bytes));
      const __m256d v1 = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(bytes, 4)));
      const __m256d v2 = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(bytes, 8)));
      const __m256d v3 = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(bytes, 12)));
      s0 = _mm256_add_pd(s0, _mm256_mul_pd(weight, v0));
      s1 = _mm256_add_pd(s1, _mm256_mul_pd(weight, v1));
      s2 = _mm256_add_pd(s2, _mm256_mul_pd(weight, v2));
      s3 = _mm256_add_pd(s3, _mm256_mul_pd(weight, v3));
    }
    // The values are already 0..255, so the saturating packs only narrow them, and the 128-bit
    // forms keep the byte order.
    const __m128i w01 = _mm_packs_epi32(ToByteRangeFour(s0), ToByteRangeFour(s1));
    const __m128i w23 = _mm_packs_epi32(ToByteRangeFour(s2), ToByteRangeFour(s3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(w01, w23));
  }
  BlurSpanPlain(taps, weights, count, i, end, out);
}

#endif

void BlurRows(const Bitmap& source, Bitmap& target, const std::vector<Tap>& trail, RowRange rows) {
  const int w = source.Width(), h = source.Height(), c = source.Channels();
  // The columns whose every tap lies inside the row: [inLeft, inRight).
  int inLeft = 0, inRight = w;
  for (const Tap& t : trail) {
    // With angle 0 and radius 5 in a row of 100, dx runs from 0 to 5, leaving columns 0 to 94; at
    // 180 degrees it is columns 5 to 99.
    inLeft = std::max(inLeft, -t.dx);
    inRight = std::min(inRight, w - t.dx);
  }
  // A trail longer than the row can leave no such column. Raising inRight then gives an empty
  // range, and the two edge loops cover each column exactly once.
  inRight = std::max(inRight, inLeft);
  std::vector<const std::uint8_t*> taps(trail.size());
  std::vector<double> weights(trail.size());
  for (std::size_t k = 0; k < trail.size(); ++k) weights[k] = trail[k].weight;
  const int count = static_cast<int>(trail.size());
  for (int y = rows.begin; y < rows.end; ++y) {
    std::uint8_t* out = target.Row(y);
    for (int x = 0; x < std::min(inLeft, w); ++x) BlurPixel(source, out, trail, x, y);
    for (int x = std::max(inRight, inLeft); x < w; ++x) BlurPixel(source, out, trail, x, y);
    if (inLeft >= inRight) continue;
    // Shifted so that byte i of the span reads byte i of each tap's row.
    for (std::size_t k = 0; k < trail.size(); ++k)
      taps[k] = source.Row(std::clamp(y + trail[k].dy, 0, h - 1)) + static_cast<std::ptrdiff_t>(trail[k].dx) * c;
    const std::size_t begin = static_cast<std::size_t>(inLeft) * c, end = static_cast<std::size_t>(inRight) * c;
#if defined(__x86_64__)
    if (VectorKernelsEnabled()) {
      BlurSpanAvx2(taps.data(), weights.data(), count, begin, end, out);
      continue;
    }
#endif
    BlurSpanPlain(taps.data(), weights.data(), count, begin, end, out);
  }
}
}  // namespace

// Radius 0 isn't special here: the trail is then one tap of weight 1 and the rows are copied.
void MotionBlurRows(const Bitmap& source, Bitmap& target, const MotionBlurParams& params, RowRange rows) {
  if (source.Width() != target.Width() || source.Height() != target.Height() ||
      source.Format() != target.Format())
    throw ImageError("MotionBlurRows: the target must have the source's size and format");
  if (&source == &target) throw ImageError("MotionBlurRows: the target must not be the source");
  BlurRows(source, target, Trail(params), ClipRows(rows, source.Height()));
}

void MotionBlur(Bitmap& bitmap, const MotionBlurParams& params) {
  if (bitmap.Empty() || std::clamp(params.radius, 0, kMaxMotionBlurRadius) == 0) return;
  const std::vector<Tap> trail = Trail(params);
  // Each band reads unblurred pixels, also from rows of other bands, so results can't be written
  // straight back into bitmap.
  Bitmap out = Bitmap::Uninitialized(bitmap.Width(), bitmap.Height(), bitmap.Format());
  ForEachRowBand(bitmap.Width(), bitmap.Height(), [&](RowRange rows) { BlurRows(bitmap, out, trail, rows); });
  AdoptPixels(bitmap, std::move(out));
}

}  // namespace quintaro
