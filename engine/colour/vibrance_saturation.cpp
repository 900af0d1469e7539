/*
 * Pushes channels away from, or towards, their pixel's average. The constructor folds the vibrance
 * amount into a strength per hue, and Apply combines that with each pixel's dominance before
 * adding saturation. When vibrance is 0, hue and dominance are not needed, and Apply hands the row
 * to a saturation-only loop, using AVX2 where it is enabled. The plain and vector loops follow the
 * same order of arithmetic so that their results agree.
 */
#include "engine/colour/vibrance_saturation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/colour/hue.h"
#include "engine/colour/hue_row.h"
#include "platform/imageops/byte_range_avx2.h"
#include "platform/imageops/pixel_math.h"
#include "platform/imageops/vector_kernels.h"

namespace quintaro {

VibranceSaturationRows::VibranceSaturationRows(const VibranceSaturationParams& p)
    : vibrance_(p.vibrance), saturation_(p.saturation) {
  // Lowering vibrance acts half as strongly as raising it.
  const double v = p.vibrance < 0 ? p.vibrance * 0.005 : p.vibrance * 0.01;
  const HueWeightTable& weight = HueW();
  // The 0.4 reaches even a hue of weight 0: vibrance 50 gives strength 0.2 there and 0.5 at weight
  // 1. Index 360 has its own entry.
  for (int h = 0; h <= 360; ++h) hueStrength_[h] = (0.6 * weight[h] + 0.4) * v;
}

namespace {

// Saturation alone on `count` pixels: each channel moves from the pixel's average by
// saturation percent, p + (p - avg) * saturation * 0.01 in doubles and ToByteRange.
void SaturationPlain(std::uint8_t* p, int count, double saturation) {
  for (int i = 0; i < count; ++i, p += 3) {
    // Taken once before the loop, because the channels are overwritten one by one. For 200, 100,
    // 60 it is 120, and saturation 50 gives 240, 90, 30; at -100 each channel lands on the
    // average.
    const int avg = (p[0] + p[1] + p[2]) / 3;
    for (int c = 0; c < 3; ++c) p[c] = FastToByteRange(p[c] + (p[c] - avg) * saturation * 0.01);
  }
}

#if defined(__x86_64__)
// Four bytes of `p` and of `avg` from `at`: p + (p - avg) * saturation * 0.01, the same
// products and sum as the plain form, never fused.
__attribute__((target("avx2"))) inline __m128i SaturatedFour(const std::uint8_t* p, const std::uint8_t* avg,
                                                             __m256d saturation, __m256d hundredth) {
  std::int32_t pw, aw;
  std::memcpy(&pw, p, 4);
  std::memcpy(&aw, avg, 4);
  const __m128i pi = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(pw));
  const __m128i ai = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(aw));
  const __m256d d = _mm256_cvtepi32_pd(_mm_sub_epi32(pi, ai));
  // Multiplies by saturation first and by 0.01 second, like the plain form; a premultiplied factor
  // could round differently.
  const __m256d moved = _mm256_mul_pd(_mm256_mul_pd(d, saturation), hundredth);
  return ToByteRangeFour(_mm256_add_pd(_mm256_cvtepi32_pd(pi), moved));
}

__attribute__((target("avx2"))) void SaturationAvx2(std::uint8_t* p, int count, double saturation) {
  // 256 pixels are 768 bytes, a whole number of 16-byte steps, so only the last chunk can need the
  // byte-wise tail.
  constexpr int kChunk = 256;  // pixels
  std::uint8_t avg[3 * kChunk];
  const __m256d s = _mm256_set1_pd(saturation), hundredth = _mm256_set1_pd(0.01);
  for (int start = 0; start < count; start += kChunk) {
    const int n = std::min(kChunk, count - start);
    for (int i = 0; i < n; ++i) {
      const std::uint8_t a = static_cast<std::uint8_t>((p[3 * i] + p[3 * i + 1] + p[3 * i + 2]) / 3);
      // The average is stored once per channel byte, so it lines up with p even though a 16-byte
      // step ends in the middle of a pixel. Filling the whole chunk first also keeps averages
      // independent of pixels already rewritten.
      avg[3 * i] = avg[3 * i + 1] = avg[3 * i + 2] = a;
    }
    const int bytes = 3 * n;
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
      const __m128i w01 = _mm_packs_epi32(SaturatedFour(p + i, avg + i, s, hundredth),
                                          SaturatedFour(p + i + 4, avg + i + 4, s, hundredth));
      const __m128i w23 = _mm_packs_epi32(SaturatedFour(p + i + 8, avg + i + 8, s, hundredth),
                                          SaturatedFour(p + i + 12, avg + i + 12, s, hundredth));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(w01, w23));
    }
    for (; i < bytes; ++i) p[i] = FastToByteRange(p[i] + (p[i] - avg[i]) * saturation * 0.01);
    p += bytes;
  }
}

#endif

}  // namespace

void VibranceSaturationRows::Apply(std::uint8_t* p, int count) const {
  const double saturation = saturation_;
  if (vibrance_ == 0) {
    if (saturation_ == 0) return;
#if defined(__x86_64__)
    if (VectorKernelsEnabled()) {
      SaturationAvx2(p, count, saturation);
      return;
    }
#endif
    SaturationPlain(p, count, saturation);
    return;
  }
  constexpr int kChunk = 256;
  std::uint16_t hues[kChunk];
  for (int start = 0; start < count; start += kChunk) {
    const int n = std::min(kChunk, count - start);
    // Hues are read for the whole chunk before its pixels change; p has advanced to the chunk's
    // first pixel by then.
    if (vibrance_ != 0) RGBToHueRow(p, n, hues);
    for (int i = 0; i < n; ++i, p += 3) {
      const int avg = (p[0] + p[1] + p[2]) / 3;
      if (vibrance_ != 0 && avg > 0) {
        const int dominance = GetDominance(p[2], p[1], p[0]);
        // Dominance 255 cancels the effect. With strength 0.5 and dominance 51, k is 0.4, so a
        // channel of 200 over an average of 150 becomes 220.
        const double k = hueStrength_[hues[i]] * (255 - dominance) / 255;
        for (int c = 0; c < 3; ++c) p[c] = FastToByteRange((p[c] - avg) * k + p[c]);
      }
      // Starts from the bytes vibrance has just rounded and clamped, but with the old average:
      // that 220 at saturation 50 becomes 220 + 35 = 255.
      if (saturation_ != 0)
        for (int c = 0; c < 3; ++c) p[c] = FastToByteRange(p[c] + (p[c] - avg) * saturation * 0.01);
    }
  }
}

}  // namespace quintaro
