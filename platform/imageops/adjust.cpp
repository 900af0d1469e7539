/*
 * Changes brightness, contrast and saturation in place, row by row. The public calls first turn
 * their parameters into a 256-entry level table and a saturation factor, which the row code then
 * just reads. A row passes through the table before it is saturated, because a pixel's grey is
 * taken from its levels after brightness and contrast. The plain and AVX2 forms of saturation do
 * the same sequence of double operations, so either may serve a row.
 */
#include "platform/imageops/adjust.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/imageops/row_bands.h"
#include "platform/imageops/byte_range_avx2.h"
#include "platform/imageops/pixel_math.h"
#include "platform/imageops/vector_kernels.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

// Prepared once per call: brightness and contrast as a table, saturation as a factor.
struct Prepared {
  std::array<std::uint8_t, 256> tone{};
  // Judged from the finished table, so an adjustment too small to move any level also counts as
  // none.
  bool tone_is_identity = true;
  double saturation_factor = 1.0;
};

Prepared Prepare(const BrightnessContrastSaturation& p) {
  Prepared out;
  // The limit keeps the factor finite, 2^100 at most, so level 0 times it is still 0 and not NaN.
  const double brightness = std::exp2(ClampFinite(p.brightness, -10000.0, 10000.0) / 100.0);
  const double contrast = 1.0 + ClampFinite(p.contrast, -100.0, 10000.0) / 100.0;
  for (int v = 0; v < 256; ++v) {
    // With brightness 100 and contrast 50, level 100 becomes 200, then (200 - 128) * 1.5 + 128 =
    // 236; rounding happens once, after both steps.
    out.tone[v] = ToByteRange((v * brightness - 128.0) * contrast + 128.0);
    if (out.tone[v] != v) out.tone_is_identity = false;
  }
  out.saturation_factor = 1.0 + ClampFinite(p.saturation, -100.0, 10000.0) / 100.0;
  return out;
}

// Saturation by `f` on `count` colour pixels: each channel v becomes
// ToByteRange(g + (v - g) * f) with g = GreyOf of the pixel, in doubles.
void SaturateRowPlain(std::uint8_t* row, std::size_t count, double f) {
  // Here count is in bytes, three to a pixel. The channels are read before the first is written,
  // since the grey needs the old values. With f = 2, a grey of 100 and a channel of 120 give 140.
  for (std::size_t i = 0; i < count; i += 3) {
    const int b = row[i], g = row[i + 1], r = row[i + 2];
    const double grey = GreyOf(r, g, b);
    row[i] = FastToByteRange(grey + (b - grey) * f);
    row[i + 1] = FastToByteRange(grey + (g - grey) * f);
    row[i + 2] = FastToByteRange(grey + (r - grey) * f);
  }
}

#if defined(__x86_64__)
// Four channel values and the greys of their pixels: g + (v - g) * f, as the plain form
// computes it (the difference of two whole numbers is exact; a product and a sum, never fused).
__attribute__((target("avx2"))) inline __m128i SaturatedFour(const std::uint8_t* v, const std::uint8_t* grey,
                                                             __m256d f) {
  std::int32_t vw, gw;
  std::memcpy(&vw, v, 4);
  std::memcpy(&gw, grey, 4);
  const __m256d vd = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(vw)));
  const __m256d gd = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(gw)));
  return ToByteRangeFour(_mm256_add_pd(gd, _mm256_mul_pd(_mm256_sub_pd(vd, gd), f)));
}

__attribute__((target("avx2"))) void SaturateRowAvx2(std::uint8_t* row, std::size_t count, double f) {
  // A multiple of 3, so a chunk starts on a pixel boundary, and of 16, so the scalar tail is
  // needed in the last chunk alone.
  constexpr std::size_t kChunk = 3 * 256;
  std::uint8_t greys[kChunk];
  const __m256d factor = _mm256_set1_pd(f);
  for (std::size_t start = 0; start < count; start += kChunk) {
    std::uint8_t* p = row + start;
    const std::size_t n = std::min(kChunk, count - start);
    // Greys are taken for the whole chunk before its bytes change, and stored three times over so
    // that greys[i] belongs to p[i]: the steps of 16 below cut through pixels.
    for (std::size_t i = 0; i < n; i += 3) greys[i] = greys[i + 1] = greys[i + 2] = GreyOf(p[i + 2], p[i + 1], p[i]);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      const __m128i w01 = _mm_packs_epi32(SaturatedFour(p + i, greys + i, factor), SaturatedFour(p + i + 4, greys + i + 4, factor));
      const __m128i w23 =
          _mm_packs_epi32(SaturatedFour(p + i + 8, greys + i + 8, factor), SaturatedFour(p + i + 12, greys + i + 12, factor));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(w01, w23));
    }
    for (; i < n; ++i) {
      const double grey = greys[i];
      p[i] = FastToByteRange(grey + (p[i] - grey) * f);
    }
  }
}

#endif

void ApplyRows(Bitmap& bitmap, const Prepared& p, RowRange rows) {
  const bool saturate = !bitmap.IsGray() && p.saturation_factor != 1.0;
  const std::size_t count = bitmap.Stride();
  for (int y = rows.begin; y < rows.end; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    if (!p.tone_is_identity)
      for (std::size_t i = 0; i < count; ++i) row[i] = p.tone[row[i]];
    if (!saturate) continue;
    // The table ran over the full stride; saturation works in pixel triples and stops after the
    // last pixel.
    const std::size_t bytes = static_cast<std::size_t>(bitmap.Width()) * 3;
#if defined(__x86_64__)
    if (VectorKernelsEnabled()) {
      SaturateRowAvx2(row, bytes, p.saturation_factor);
      continue;
    }
#endif
    SaturateRowPlain(row, bytes, p.saturation_factor);
  }
}

void ApplyWhole(Bitmap& bitmap, const Prepared& p) {
  if (p.tone_is_identity && (bitmap.IsGray() || p.saturation_factor == 1.0)) return;
  ForEachRowBand(bitmap.Width(), bitmap.Height(), [&](RowRange rows) { ApplyRows(bitmap, p, rows); });
}

}  // namespace

void AdjustBrightnessContrastSaturation(Bitmap& bitmap, const BrightnessContrastSaturation& params) {
  ApplyWhole(bitmap, Prepare(params));
}

void AdjustBrightnessContrastSaturationRows(Bitmap& bitmap, const BrightnessContrastSaturation& params,
                                            RowRange rows) {
  ApplyRows(bitmap, Prepare(params), ClipRows(rows, bitmap.Height()));
}

void AdjustSaturation(Bitmap& bitmap, double percent) {
  ApplyWhole(bitmap, Prepare(BrightnessContrastSaturation{0.0, 0.0, percent}));
}

void Contrast(Bitmap& bitmap, double factor) {
  // NaN is caught here because ClampFinite would make it 0, which flattens the picture to 128
  // instead of leaving it alone.
  const double f = std::isnan(factor) ? 1.0 : ClampFinite(factor, 0.0, 1000.0);
  // Contrast c of the adjustment is the factor (f - 1) * 100.
  ApplyWhole(bitmap, Prepare(BrightnessContrastSaturation{0.0, (f - 1.0) * 100.0, 0.0}));
}

}  // namespace quintaro
