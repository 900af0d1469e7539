#include "engine/layer_merge.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/masked_blend.h"
#include "engine/thread_runner.h"
#include "platform/bands.h"
#include "platform/bitmap_ops.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

void CheckColour(const Bitmap& b, const char* role, const char* operation) {
  if (b.IsGray())
    throw ImageError(std::string(operation) + ": the " + role + " must be a colour bitmap");
}

void CheckCovers(const Bitmap& top, const Bitmap& b, const char* role, const char* operation) {
  if (b.Width() < top.Width() || b.Height() < top.Height())
    throw ImageError(std::string(operation) + ": the " + role + " (" + std::to_string(b.Width()) +
                     "x" + std::to_string(b.Height()) + ") is smaller than the top layer (" +
                     std::to_string(top.Width()) + "x" + std::to_string(top.Height()) + ")");
}

void CheckImages(const char* operation, const Bitmap& top, const Bitmap* background,
                 const Bitmap* mask, const Bitmap& output) {
  CheckColour(top, "top layer", operation);
  CheckColour(output, "output", operation);
  CheckCovers(top, output, "output", operation);
  if (background) {
    CheckColour(*background, "background layer", operation);
    CheckCovers(top, *background, "background layer", operation);
  }
  if (mask) CheckCovers(top, *mask, "mask", operation);
}

// The mask as 8-bit grey: the caller's when it already is, else a grey copy in `converted`.
const Bitmap& GreyMask(const Bitmap& mask, std::optional<Bitmap>& converted) {
  if (mask.IsGray()) return mask;
  converted.emplace(ToGray(mask));
  return *converted;
}

// The pixels a rectangle form works on: four zeros mean the whole top layer.
Rect WorkRect(const Bitmap& top, Rect rect) {
  if (rect == NoRect()) return FullRect(top);
  return ClipRect(rect, top.Width(), top.Height());
}

int LimitAlpha(int alpha) { return std::clamp(alpha, 0, 255); }

// --- row routines over [r.left, r.right] x [r.top, r.bottom] --------------------------------

// The masked merge of `count` pixels, one at a time.
void MaskedMergePixels(const std::uint8_t* t, const std::uint8_t* b, const std::uint8_t* m, int alpha,
                       std::uint8_t* o, int count) {
  for (; count > 0; --count, t += 3, b += 3, ++m, o += 3) {
    const int w = *m * alpha;
    const std::uint8_t c0 = MaskedBlend(b[0], t[0], w);
    const std::uint8_t c1 = MaskedBlend(b[1], t[1], w);
    const std::uint8_t c2 = MaskedBlend(b[2], t[2], w);
    o[0] = c0, o[1] = c1, o[2] = c2;
  }
}

#if defined(__x86_64__)
// Four sums below 2^24 divided by 65025 as MaskedBlend does: (x * 16909061) >> 40 in the
// 64-bit halves.
inline __m128i DivideByBlendWhole(__m128i x) {
  const __m128i factor = _mm_set1_epi32(16909061);
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(x, factor), 40);
  const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(x, 32), factor), 40);
  return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

// MaskedBlend of eight channels (16-bit lanes: background, top, top's share).
inline __m128i BlendEight(__m128i b, __m128i t, __m128i w) {
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(static_cast<short>(kBlendWhole)), w);
  const __m128i bLow = _mm_mullo_epi16(b, keep), bHigh = _mm_mulhi_epu16(b, keep);
  const __m128i tLow = _mm_mullo_epi16(t, w), tHigh = _mm_mulhi_epu16(t, w);
  const __m128i half = _mm_set1_epi32(kBlendWhole / 2);
  const __m128i x0 = _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(bLow, bHigh), _mm_unpacklo_epi16(tLow, tHigh)), half);
  const __m128i x1 = _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(bLow, bHigh), _mm_unpackhi_epi16(tLow, tHigh)), half);
  return _mm_packs_epi32(DivideByBlendWhole(x0), DivideByBlendWhole(x1));
}
#endif

#if defined(__x86_64__)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

__attribute__((target("avx2"))) inline __m256i DivideByBlendWholeAvx2(__m256i x) {
  const __m256i factor = _mm256_set1_epi32(16909061);
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, factor), 40);
  const __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), factor), 40);
  return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

// MaskedBlend of sixteen channels given as bytes, with their mask bytes; the packs undo the
// unpacks' order within each half.
__attribute__((target("avx2"))) inline __m128i BlendSixteen(__m128i b8, __m128i t8, __m128i m8, __m256i alpha) {
  const __m256i b = _mm256_cvtepu8_epi16(b8), t = _mm256_cvtepu8_epi16(t8);
  const __m256i w = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(m8), alpha);
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(static_cast<short>(kBlendWhole)), w);
  const __m256i bLow = _mm256_mullo_epi16(b, keep), bHigh = _mm256_mulhi_epu16(b, keep);
  const __m256i tLow = _mm256_mullo_epi16(t, w), tHigh = _mm256_mulhi_epu16(t, w);
  const __m256i half = _mm256_set1_epi32(kBlendWhole / 2);
  const __m256i x0 = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_unpacklo_epi16(bLow, bHigh), _mm256_unpacklo_epi16(tLow, tHigh)), half);
  const __m256i x1 = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_unpackhi_epi16(bLow, bHigh), _mm256_unpackhi_epi16(tLow, tHigh)), half);
  const __m256i q = _mm256_packs_epi32(DivideByBlendWholeAvx2(x0), DivideByBlendWholeAvx2(x1));
  return _mm_packus_epi16(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
}

// Sixteen pixels at a time: the mask bytes are spread to their three channels by shuffles;
// where the whole mask block is 0 the background is copied as it is (the blend gives it).
// Returns the pixels done.
__attribute__((target("avx2"))) int MaskedMergeRowAvx2(const std::uint8_t* t, const std::uint8_t* b,
                                                       const std::uint8_t* m, int alpha, std::uint8_t* o,
                                                       int count) {
  const __m128i spread0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i spread1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i spread2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  const __m256i alphas = _mm256_set1_epi16(static_cast<short>(alpha));
  const __m128i zero = _mm_setzero_si128();
  int done = 0;
  for (; done + 16 <= count; done += 16, t += 48, b += 48, m += 16, o += 48) {
    const __m128i mv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 32));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(mv, zero)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), b0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), b1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32), b2);
      continue;
    }
    const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
    const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 16));
    const __m128i t2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 32));
    const __m128i o0 = BlendSixteen(b0, t0, _mm_shuffle_epi8(mv, spread0), alphas);
    const __m128i o1 = BlendSixteen(b1, t1, _mm_shuffle_epi8(mv, spread1), alphas);
    const __m128i o2 = BlendSixteen(b2, t2, _mm_shuffle_epi8(mv, spread2), alphas);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), o0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), o1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32), o2);
  }
  return done;
}
#endif

// One row of the masked merge. The vector form takes 64 pixels at a time: their shares are
// spread to one 16-bit lane per channel, then sixteen channels go through at once.
void MaskedMergeRow(const std::uint8_t* t, const std::uint8_t* b, const std::uint8_t* m, int alpha,
                    std::uint8_t* o, int count) {
#if defined(__x86_64__)
  if (HasAvx2()) {
    const int done = MaskedMergeRowAvx2(t, b, m, alpha, o, count);
    MaskedMergePixels(t + 3 * done, b + 3 * done, m + done, alpha, o + 3 * done, count - done);
    return;
  }
  constexpr int kChunk = 64;
  alignas(16) std::uint16_t shares[3 * kChunk];
  const __m128i zero = _mm_setzero_si128();
  for (; count >= kChunk; count -= kChunk, t += 3 * kChunk, b += 3 * kChunk, m += kChunk, o += 3 * kChunk) {
    for (int i = 0; i < kChunk; ++i) {
      const auto w = static_cast<std::uint16_t>(m[i] * alpha);
      shares[3 * i] = w, shares[3 * i + 1] = w, shares[3 * i + 2] = w;
    }
    for (int i = 0; i < 3 * kChunk; i += 16) {
      const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
      const __m128i w0 = _mm_load_si128(reinterpret_cast<const __m128i*>(shares + i));
      const __m128i w1 = _mm_load_si128(reinterpret_cast<const __m128i*>(shares + i + 8));
      const __m128i low = BlendEight(_mm_unpacklo_epi8(bv, zero), _mm_unpacklo_epi8(tv, zero), w0);
      const __m128i high = BlendEight(_mm_unpackhi_epi8(bv, zero), _mm_unpackhi_epi8(tv, zero), w1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(low, high));
    }
  }
#endif
  MaskedMergePixels(t, b, m, alpha, o, count);
}

void MaskedMergeRect(const Bitmap& top, const Bitmap& bg, const Bitmap& mask, int alpha,
                     Bitmap& out, Rect r) {
  for (int y = r.top; y <= r.bottom; ++y)
    MaskedMergeRow(top.Row(y) + 3 * r.left, bg.Row(y) + 3 * r.left, mask.Row(y) + r.left, alpha,
                   out.Row(y) + 3 * r.left, r.Width());
}

// Plain merge: B * (1 - a) and T * a are looked up; their sum is what the formula adds.
struct PlainTables {
  std::array<double, 256> background, top;
  explicit PlainTables(int alpha) {
    const double a = alpha / 255.0;
    for (int v = 0; v < 256; ++v) {
      background[v] = v * (1 - a);
      top[v] = v * a;
    }
  }
};

void PlainMergeRect(const Bitmap& top, const Bitmap& bg, const PlainTables& tables, Bitmap& out,
                    Rect r) {
  const int bytes = 3 * r.Width();
  for (int y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* t = top.Row(y) + 3 * r.left;
    const std::uint8_t* b = bg.Row(y) + 3 * r.left;
    std::uint8_t* o = out.Row(y) + 3 * r.left;
    for (int i = 0; i < bytes; ++i) o[i] = ToByteRange(tables.background[b[i]] + tables.top[t[i]]);
  }
}

// Colour merge with a per-pixel a taken from `alphaOf(x, y)`.
template <typename AlphaOf>
void ColourMergeRect(const Bitmap& top, const Bitmap& bg, Bitmap& out, Rect r, AlphaOf alphaOf) {
  for (int y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* t = top.Row(y) + 3 * r.left;
    const std::uint8_t* b = bg.Row(y) + 3 * r.left;
    std::uint8_t* o = out.Row(y) + 3 * r.left;
    for (int x = r.left; x <= r.right; ++x, t += 3, b += 3, o += 3) {
      const double a = alphaOf(x, y);
      const int sT = t[0] + t[1] + t[2];
      const int sB = b[0] + b[1] + b[2];
      const double g = sT > 0 ? a * sB / sT : a;
      const double keep = 1 - a;
      const std::uint8_t c0 = ToByteRange(b[0] * keep + t[0] * g);
      const std::uint8_t c1 = ToByteRange(b[1] * keep + t[1] * g);
      const std::uint8_t c2 = ToByteRange(b[2] * keep + t[2] * g);
      o[0] = c0, o[1] = c1, o[2] = c2;
    }
  }
}

void TableRect(const Bitmap& top, const std::array<std::uint8_t, 256>& table, Bitmap& out,
               Rect r) {
  const int bytes = 3 * r.Width();
  for (int y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* t = top.Row(y) + 3 * r.left;
    std::uint8_t* o = out.Row(y) + 3 * r.left;
    for (int i = 0; i < bytes; ++i) o[i] = table[t[i]];
  }
}

// --- eight-band runs ------------------------------------------------------------------------

using RowsOf = RowRange (*)(int height, int band);

void RunEightBands(const Bitmap& top, RowsOf rowsOf, const std::function<void(Rect)>& work) {
  std::array<TThreadRuner::Procedure, kStageBands> bands;
  for (int k = 1; k <= kStageBands; ++k) {
    const RowRange rows = rowsOf(top.Height(), k);
    const Rect rect{0, rows.begin, top.Width() - 1, rows.end - 1};
    bands[k - 1] = [rect, &work] {
      if (!rect.Empty()) work(rect);
    };
  }
  TThreadRuner::Join8(bands[0], bands[1], bands[2], bands[3], bands[4], bands[5], bands[6],
                      bands[7]);
}

std::array<std::uint8_t, 256> SelfTable(bool screen) {
  std::array<std::uint8_t, 256> table;
  for (int i = 0; i < 256; ++i)
    table[i] = screen ? ToByteRange(255 - (255.0 - i) * (255.0 - i) / 255)
                      : ToByteRange(double(i) * i / 255);
  return table;
}

void SelfMerge(const char* operation, const Bitmap& top, Bitmap& output, bool screen) {
  CheckImages(operation, top, nullptr, nullptr, output);
  if (top.Empty()) return;
  const auto table = SelfTable(screen);
  RunEightBands(top, &StageBandRows, [&](Rect r) { TableRect(top, table, output, r); });
}

}  // namespace

void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, const Bitmap& mask,
                 int alpha, Bitmap& output, Rect rect) {
  CheckImages("MergeLayers", topLayer, &backgroundLayer, &mask, output);
  const Rect r = WorkRect(topLayer, rect);
  if (r.Empty()) return;
  std::optional<Bitmap> converted;
  const Bitmap& grey = GreyMask(mask, converted);
  MaskedMergeRect(topLayer, backgroundLayer, grey, LimitAlpha(alpha), output, r);
}

void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, const Bitmap& mask,
                 int alpha, Bitmap& output) {
  CheckImages("MergeLayers", topLayer, &backgroundLayer, &mask, output);
  if (topLayer.Empty()) return;
  std::optional<Bitmap> converted;
  const Bitmap& grey = GreyMask(mask, converted);
  const int a = LimitAlpha(alpha);
  RunEightBands(topLayer, &MergeBandRows,
                [&](Rect r) { MaskedMergeRect(topLayer, backgroundLayer, grey, a, output, r); });
}

void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, int alpha,
                 Bitmap& output, Rect rect) {
  CheckImages("MergeLayers", topLayer, &backgroundLayer, nullptr, output);
  const Rect r = WorkRect(topLayer, rect);
  if (r.Empty()) return;
  PlainMergeRect(topLayer, backgroundLayer, PlainTables(LimitAlpha(alpha)), output, r);
}

void MergeLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, int alpha,
                 Bitmap& output) {
  CheckImages("MergeLayers", topLayer, &backgroundLayer, nullptr, output);
  if (topLayer.Empty()) return;
  const PlainTables tables(LimitAlpha(alpha));
  RunEightBands(topLayer, &MergeBandRows,
                [&](Rect r) { PlainMergeRect(topLayer, backgroundLayer, tables, output, r); });
}

void MergeColorLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, const Bitmap& mask,
                      int alpha, Bitmap& output) {
  CheckImages("MergeColorLayers", topLayer, &backgroundLayer, &mask, output);
  if (topLayer.Empty()) return;
  std::optional<Bitmap> converted;
  const Bitmap& grey = GreyMask(mask, converted);
  std::array<double, 256> a;
  const double k = LimitAlpha(alpha) / 255.0 / 255.0;
  for (int m = 0; m < 256; ++m) a[m] = m * k;
  RunEightBands(topLayer, &MergeBandRows, [&](Rect r) {
    ColourMergeRect(topLayer, backgroundLayer, output, r,
                    [&](int x, int y) { return a[grey.Row(y)[x]]; });
  });
}

void MergeColorLayers(const Bitmap& topLayer, const Bitmap& backgroundLayer, int alpha,
                      Bitmap& output) {
  CheckImages("MergeColorLayers", topLayer, &backgroundLayer, nullptr, output);
  if (topLayer.Empty()) return;
  const double a = LimitAlpha(alpha) / 255.0;
  RunEightBands(topLayer, &MergeBandRows, [&](Rect r) {
    ColourMergeRect(topLayer, backgroundLayer, output, r, [a](int, int) { return a; });
  });
}

void MergeSelfScreen(const Bitmap& topLayer, Bitmap& output) {
  SelfMerge("MergeSelfScreen", topLayer, output, true);
}

void MergeSelfMultiply(const Bitmap& topLayer, Bitmap& output) {
  SelfMerge("MergeSelfMultiply", topLayer, output, false);
}

}  // namespace quintaro
