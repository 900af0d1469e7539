/*
 * Convolves a picture with a symmetric kernel, first down the columns and then along the row, one
 * output row at a time. SeparableRows::Row picks source rows through a pointer table, sums them
 * into a padded float row, replicates the border pixels into its margins and sums along it; a
 * RowFinish then turns the floats into bytes. SeparableFilterRows writes to a second bitmap, while
 * SeparableFilterInPlace first saves the rows that bands read from each other and then lets each
 * band delay its own writes through a ring.
 */
#include "platform/imageops/separable_convolution.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/band_runner.h"
#include "platform/imageops/pixel_math.h"
#include "platform/imageops/row_bands.h"
#include "platform/imageops/vector_kernels.h"

namespace quintaro {

namespace {

// The plain forms. Every value is computed as acc = taps[0]*centre, then for k = 1..reach
// acc = acc + taps[k]*(before + after): the vector forms keep exactly this order (no fused
// multiply-add), so both give the same floats.

void VerticalPlain(const std::uint8_t* const* rows, const float* taps, int reach, float* out,
                   std::size_t begin, std::size_t end) {
  // The table holds 2 * reach + 1 row pointers with the centre in the middle, so rows[reach - k]
  // and rows[reach + k] lie k rows above and below it.
  const std::uint8_t* centre = rows[reach];
  for (std::size_t i = begin; i < end; ++i) out[i] = taps[0] * static_cast<float>(centre[i]);
  for (int k = 1; k <= reach; ++k) {
    const std::uint8_t* up = rows[reach - k];
    const std::uint8_t* down = rows[reach + k];
    const float t = taps[k];
    for (std::size_t i = begin; i < end; ++i)
      out[i] = out[i] + t * static_cast<float>(static_cast<int>(up[i]) + static_cast<int>(down[i]));
  }
}

// `padded` points at the first real value, not at the start of the buffer: reach * step floats
// must be readable before it and after the last value. `step` is the number of channels, so a
// value is only summed with values of its own channel.
void HorizontalPlain(const float* padded, std::size_t step, const float* taps, int reach,
                     float* out, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) out[i] = taps[0] * padded[i];
  for (int k = 1; k <= reach; ++k) {
    const float* left = padded - k * step;
    const float* right = padded + k * step;
    const float t = taps[k];
    for (std::size_t i = begin; i < end; ++i) out[i] = out[i] + t * (left[i] + right[i]);
  }
}

void StoreRoundedPlain(const float* values, std::uint8_t* out, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    // Rounding comes before the clamp, so 254.5 goes to the even 254 and 255.5 to 256, which is
    // then clamped to 255. The negated comparison sends NaN to 0, where a plain r <= 0 test would
    // let it through to the cast.
    const float r = std::nearbyint(values[i]);
    out[i] = static_cast<std::uint8_t>(!(r > 0.0f) ? 0.0f : (r >= 255.0f ? 255.0f : r));
  }
}

// v + (v - filtered) * amount where |v - filtered| >= threshold, else v; rounded.
void FinishSharpenedPlain(const float* filtered, const std::uint8_t* original, std::uint8_t* out,
                          std::size_t begin, std::size_t end, float amount, float threshold) {
  for (std::size_t i = begin; i < end; ++i) {
    const float v = original[i];
    const float d = v - filtered[i];
    // With v = 100, filtered 90 and amount 0.5, d is 10 and the result 105. At threshold 12 the
    // same value stays 100, copied as a byte without any arithmetic.
    out[i] = std::fabs(d) >= threshold ? FloatToByteRange(v + d * amount) : original[i];
  }
}

#if defined(__x86_64__)

// Loads exactly 8 bytes, so a caller may use it up to the last 8 bytes of a row without reading
// past the end.
__attribute__((target("avx2"))) inline __m256 Widen8(const std::uint8_t* p) {
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// The two bytes are added as integers, at most 510, before the conversion to float, as
// VerticalPlain does; the sum is therefore exact and only the multiplication and the accumulation
// round.
__attribute__((target("avx2"))) inline __m256 WidenSum8(const std::uint8_t* a, const std::uint8_t* b) {
  const __m256i x = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
  const __m256i y = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
  return _mm256_cvtepi32_ps(_mm256_add_epi32(x, y));
}

// 32 values per step, all taps summed in registers.
__attribute__((target("avx2"))) void VerticalAvx2(const std::uint8_t* const* rows, const float* taps,
                                                  int reach, float* out, std::size_t count) {
  std::size_t i = 0;
  // The condition is written as i + 32 <= count because count - 32 would wrap around in size_t for
  // rows shorter than 32 values.
  for (; i + 32 <= count; i += 32) {
    const std::uint8_t* c = rows[reach] + i;
    const __m256 t0 = _mm256_set1_ps(taps[0]);
    // Four accumulators of 8 floats cover the 32 values. They stay in registers over all taps and
    // are stored once, so this form needs no blocks to keep partial sums in the cache.
    __m256 a0 = _mm256_mul_ps(t0, Widen8(c));
    __m256 a1 = _mm256_mul_ps(t0, Widen8(c + 8));
    __m256 a2 = _mm256_mul_ps(t0, Widen8(c + 16));
    __m256 a3 = _mm256_mul_ps(t0, Widen8(c + 24));
    for (int k = 1; k <= reach; ++k) {
      const std::uint8_t* u = rows[reach - k] + i;
      const std::uint8_t* d = rows[reach + k] + i;
      const __m256 t = _mm256_set1_ps(taps[k]);
      a0 = _mm256_add_ps(a0, _mm256_mul_ps(t, WidenSum8(u, d)));
      a1 = _mm256_add_ps(a1, _mm256_mul_ps(t, WidenSum8(u + 8, d + 8)));
      a2 = _mm256_add_ps(a2, _mm256_mul_ps(t, WidenSum8(u + 16, d + 16)));
      a3 = _mm256_add_ps(a3, _mm256_mul_ps(t, WidenSum8(u + 24, d + 24)));
    }
    _mm256_storeu_ps(out + i, a0);
    _mm256_storeu_ps(out + i + 8, a1);
    _mm256_storeu_ps(out + i + 16, a2);
    _mm256_storeu_ps(out + i + 24, a3);
  }
  // The plain form finishes the last 0 to 31 values. Since both forms add in the same order, the
  // place where they meet does not show in the output.
  VerticalPlain(rows, taps, reach, out, i, count);
}

// Same contract as HorizontalPlain: the margins around `padded` must be filled before the call.
// Loads are unaligned because the neighbours lie k * step floats away, which is rarely a multiple
// of 8.
__attribute__((target("avx2"))) void HorizontalAvx2(const float* padded, std::size_t step,
                                                    const float* taps, int reach, float* out,
                                                    std::size_t count) {
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const float* c = padded + i;
    const __m256 t0 = _mm256_set1_ps(taps[0]);
    __m256 a0 = _mm256_mul_ps(t0, _mm256_loadu_ps(c));
    __m256 a1 = _mm256_mul_ps(t0, _mm256_loadu_ps(c + 8));
    __m256 a2 = _mm256_mul_ps(t0, _mm256_loadu_ps(c + 16));
    __m256 a3 = _mm256_mul_ps(t0, _mm256_loadu_ps(c + 24));
    for (int k = 1; k <= reach; ++k) {
      const float* l = c - k * step;
      const float* r = c + k * step;
      const __m256 t = _mm256_set1_ps(taps[k]);
      // The two neighbours are added before the multiplication, as in the plain form; multiplying
      // each one by the tap first could round differently.
      a0 = _mm256_add_ps(a0, _mm256_mul_ps(t, _mm256_add_ps(_mm256_loadu_ps(l), _mm256_loadu_ps(r))));
      a1 = _mm256_add_ps(a1, _mm256_mul_ps(t, _mm256_add_ps(_mm256_loadu_ps(l + 8), _mm256_loadu_ps(r + 8))));
      a2 = _mm256_add_ps(a2, _mm256_mul_ps(t, _mm256_add_ps(_mm256_loadu_ps(l + 16), _mm256_loadu_ps(r + 16))));
      a3 = _mm256_add_ps(a3, _mm256_mul_ps(t, _mm256_add_ps(_mm256_loadu_ps(l + 24), _mm256_loadu_ps(r + 24))));
    }
    _mm256_storeu_ps(out + i, a0);
    _mm256_storeu_ps(out + i + 8, a1);
    _mm256_storeu_ps(out + i + 16, a2);
    _mm256_storeu_ps(out + i + 24, a3);
  }
  HorizontalPlain(padded, step, taps, reach, out, i, count);
}

// cvtps2dq rounds half to even in the default rounding mode, as nearbyint does.
// Four vectors of 8 rounded values (half to even in the default rounding mode, as
// nearbyint) packed with saturation into 32 bytes in order.
__attribute__((target("avx2"))) inline void Pack32(__m256 a, __m256 b, __m256 c, __m256 d, std::uint8_t* out) {
  const __m256i ab = _mm256_packs_epi32(_mm256_cvtps_epi32(a), _mm256_cvtps_epi32(b));  // lanes interleave
  const __m256i cd = _mm256_packs_epi32(_mm256_cvtps_epi32(c), _mm256_cvtps_epi32(d));
  // The saturating packs also do the clamping: 300 survives as a 16-bit value and becomes 255
  // here, and -5 becomes 0.
  const __m256i bytes = _mm256_packus_epi16(ab, cd);
  // The packs work within each 128-bit half, so the 4-byte groups arrive as a-low, b-low, c-low,
  // d-low, a-high, b-high, c-high, d-high. Taking groups 0, 4, 1, 5, 2, 6, 3, 7 puts the two
  // halves of each input side by side again.
  const __m256i ordered = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), ordered);
}

__attribute__((target("avx2"))) void StoreRoundedAvx2(const float* values, std::uint8_t* out,
                                                      std::size_t count) {
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32)
    Pack32(_mm256_loadu_ps(values + i), _mm256_loadu_ps(values + i + 8), _mm256_loadu_ps(values + i + 16),
           _mm256_loadu_ps(values + i + 24), out + i);
  StoreRoundedPlain(values, out, i, count);
}

// 8 values of the sharpening finish; see FinishSharpenedPlain.
__attribute__((target("avx2"))) inline __m256 Sharpened8(const float* filtered, const std::uint8_t* original,
                                                         __m256 amount, __m256 threshold) {
  const __m256 v = Widen8(original);
  const __m256 d = _mm256_sub_ps(v, _mm256_loadu_ps(filtered));
  const __m256 r = _mm256_add_ps(v, _mm256_mul_ps(d, amount));
  // Clearing the sign bit gives |d|, the same as fabs in the plain form.
  const __m256 size = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), d);
  // The ordered comparison is false for NaN, so such a value keeps its original byte, as in the
  // plain form.
  const __m256 chosen = _mm256_blendv_ps(v, r, _mm256_cmp_ps(size, threshold, _CMP_GE_OQ));
  // The clamp has to come before the conversion in Pack32: a float beyond the int range converts
  // to the smallest int, which would pack to 0 instead of 255.
  return _mm256_min_ps(_mm256_max_ps(chosen, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
}

__attribute__((target("avx2"))) void FinishSharpenedAvx2(const float* filtered, const std::uint8_t* original,
                                                         std::uint8_t* out, std::size_t count, float amount,
                                                         float threshold) {
  const __m256 a = _mm256_set1_ps(amount), t = _mm256_set1_ps(threshold);
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32)
    Pack32(Sharpened8(filtered + i, original + i, a, t), Sharpened8(filtered + i + 8, original + i + 8, a, t),
           Sharpened8(filtered + i + 16, original + i + 16, a, t),
           Sharpened8(filtered + i + 24, original + i + 24, a, t), out + i);
  FinishSharpenedPlain(filtered, original, out, i, count, amount, threshold);
}

#endif

// Row blocks short enough for the accumulators to stay in the first-level cache.
constexpr std::size_t kBlock = 1024;

}  // namespace

// Keeps references to the row table and the kernel, not copies, so both must outlive this object.
SeparableRows::SeparableRows(const std::vector<const std::uint8_t*>& rows, int width, int channels,
                             const SymmetricKernel& kernel)
    : source_(rows), kernel_(kernel), channels_(channels) {
  values_ = static_cast<std::size_t>(width) * channels;
  // Margins are counted in floats: width 4, 3 channels and reach 2 give 12 values, a pad of 6 on
  // each side and 24 floats in all.
  const std::size_t pad = static_cast<std::size_t>(kernel.Reach()) * channels;
  padded_.assign(values_ + 2 * pad, 0.0f);
  out_.assign(values_, 0.0f);
  taps_rows_.assign(2 * static_cast<std::size_t>(kernel.Reach()) + 1, nullptr);
}

const float* SeparableRows::Row(int y) {
  const int reach = kernel_.Reach();
  const int height = static_cast<int>(source_.size());
  const int channels = channels_;
  const float* taps = kernel_.taps.data();
  // Clamping the index replicates the top and bottom rows: at y = 0 with reach 2 the entries are
  // rows 0, 0, 0, 1, 2. Only rows y - reach to y + reach inside the picture are looked up, so the
  // table's other entries may be null.
  for (int k = -reach; k <= reach; ++k) taps_rows_[k + reach] = source_[std::clamp(y + k, 0, height - 1)];

  const std::size_t pad = static_cast<std::size_t>(reach) * channels;
  // The vertical sums go straight to their place between the margins, which saves a copy before
  // the horizontal pass.
  float* middle = padded_.data() + pad;
#if defined(__x86_64__)
  const bool vector = VectorKernelsEnabled();
#else
  const bool vector = false;
#endif
  if (vector) {
#if defined(__x86_64__)
    VerticalAvx2(taps_rows_.data(), taps, reach, middle, values_);
#endif
  } else {
    // The plain forms go over their range once per tap, so each block is finished for all taps
    // before the next one starts. Every value is computed independently of the others, so the
    // block size cannot change a result.
    for (std::size_t b = 0; b < values_; b += kBlock)
      VerticalPlain(taps_rows_.data(), taps, reach, middle, b, std::min(values_, b + kBlock));
  }

  // Replicate the first and last pixel into the margins.
  if (values_ > 0) {
    // This must follow the vertical pass, because it copies that pass's border results.
    // Replicating them equals filtering replicated source columns, since a copied column would
    // give the same vertical sums. Whole pixels are copied, which keeps the channels in step.
    for (int p = 0; p < reach; ++p) {
      std::memcpy(padded_.data() + static_cast<std::size_t>(p) * channels, middle, channels * sizeof(float));
      std::memcpy(middle + values_ + static_cast<std::size_t>(p) * channels, middle + values_ - channels,
                  channels * sizeof(float));
    }
  }

  const std::size_t step = static_cast<std::size_t>(channels);
  if (vector) {
#if defined(__x86_64__)
    HorizontalAvx2(middle, step, taps, reach, out_.data(), values_);
#endif
  } else {
    for (std::size_t b = 0; b < values_; b += kBlock)
      HorizontalPlain(middle, step, taps, reach, out_.data(), b, std::min(values_, b + kBlock));
  }
  // The buffer is overwritten by the next call, so the caller has to finish this row first.
  return out_.data();
}

void StoreRounded(const float* values, std::uint8_t* out, std::size_t count) {
#if defined(__x86_64__)
  if (VectorKernelsEnabled()) {
    StoreRoundedAvx2(values, out, count);
    return;
  }
#endif
  StoreRoundedPlain(values, out, 0, count);
}

// The original row goes unused; the parameter is there so that the function fits RowFinish.
void FinishRounded(const float* filtered, const std::uint8_t*, std::uint8_t* out, std::size_t count) {
  StoreRounded(filtered, out, count);
}

RowFinish FinishSharpened(float amount, float threshold) {
  // Amount and threshold are captured by value, so the finish can outlive the call that made it.
  // It only reads them, and bands may therefore share one finish.
  return [amount, threshold](const float* filtered, const std::uint8_t* original, std::uint8_t* out,
                             std::size_t count) {
#if defined(__x86_64__)
    if (VectorKernelsEnabled()) {
      FinishSharpenedAvx2(filtered, original, out, count, amount, threshold);
      return;
    }
#endif
    FinishSharpenedPlain(filtered, original, out, 0, count, amount, threshold);
  };
}

namespace {

std::vector<const std::uint8_t*> RowTable(const Bitmap& bitmap) {
  std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) rows[y] = bitmap.Row(y);
  return rows;
}

// One band in place: output row y is kept in a ring until output y + reach is done,
// the last one that reads source row y.
void FilterBandInPlace(Bitmap& bitmap, const std::vector<const std::uint8_t*>& rows,
                       const SymmetricKernel& kernel, const RowFinish& finish, RowRange band) {
  const int reach = kernel.Reach();
  const std::size_t stride = bitmap.Stride();
  // Output y and the reach rows before it may still be waiting, which makes reach + 1 slots.
  const int slots = reach + 1;
  std::vector<std::uint8_t> ring(static_cast<std::size_t>(slots) * stride);
  SeparableRows filter(rows, bitmap.Width(), bitmap.Channels(), kernel);
  // Row y and row y + slots share a slot, so a row has to be copied out before the row reach + 1
  // below it is finished.
  auto slot = [&](int y) { return ring.data() + static_cast<std::size_t>(y % slots) * stride; };
  for (int y = band.begin; y < band.end; ++y) {
    // The stride is passed as the value count, which relies on rows of exactly width x channels
    // bytes without padding. The finish reads the original row from the bitmap, where it is still
    // unfiltered because row y is not written back before this call.
    finish(filter.Row(y), bitmap.Row(y), slot(y), stride);
    // With reach 2 there are 3 slots: once output 5 is done, row 3 has had its last reader and
    // leaves slot 0, which output 6 then takes. Writing it back any earlier would feed filtered
    // bytes into a later output.
    const int done = y - reach;
    if (done >= band.begin) std::memcpy(bitmap.Row(done), slot(done), stride);
  }
  // The last reach rows were never released by the loop above, as no output lies reach rows below
  // them in this band. A band shorter than reach writes back all its rows here.
  for (int y = std::max(band.begin, band.end - reach); y < band.end; ++y)
    std::memcpy(bitmap.Row(y), slot(y), stride);
}

}  // namespace

void SeparableFilterInPlace(Bitmap& bitmap, const SymmetricKernel& kernel, const RowFinish& finish,
                            RowThreads threads) {
  if (bitmap.Empty()) return;
  const int height = bitmap.Height();
  const int reach = kernel.Reach();
  const std::size_t stride = bitmap.Stride();
  const std::vector<RowRange> bands = RowBands(bitmap.Width(), height, threads);

  // Rows that a band reads from its neighbours, saved before any band writes.
  std::vector<int> saved_index(static_cast<std::size_t>(height), -1);
  int saved_count = 0;
  for (const RowRange& band : bands) {
    // With bands 0..10 and 10..20 (ends exclusive) and reach 3, the first band needs rows 10 to 12
    // and the second rows 7 to 9. If reach is larger than a band, several bands want the same row;
    // the index test gives it one slot only.
    for (int y = std::max(0, band.begin - reach); y < band.begin; ++y)
      if (saved_index[y] < 0) saved_index[y] = saved_count++;
    for (int y = band.end; y < std::min(height, band.end + reach); ++y)
      if (saved_index[y] < 0) saved_index[y] = saved_count++;
  }
  // A wide kernel saves many rows: they are copied (and their fresh pages first touched)
  // over the bands too.
  std::vector<int> saved_rows;
  for (int y = 0; y < height; ++y)
    if (saved_index[y] >= 0) saved_rows.push_back(y);
  // This new[] leaves the bytes unset, so the calling thread does not write to them; a vector
  // would zero them all here first.
  const std::unique_ptr<std::uint8_t[]> saved(new std::uint8_t[static_cast<std::size_t>(saved_count) * stride]);
  const int copiers = static_cast<int>(bands.size());
  RunBands(copiers, [&](int i) {
    const std::size_t count = saved_rows.size();
    // Consecutive shares meet without gap or overlap: 10 saved rows over 4 copiers split at 0, 2,
    // 5, 7 and 10. With a single band nothing was saved and the loop does not run.
    for (std::size_t k = count * i / copiers; k < count * (i + 1) / copiers; ++k) {
      const int y = saved_rows[k];
      std::memcpy(saved.get() + static_cast<std::size_t>(saved_index[y]) * stride, bitmap.Row(y), stride);
    }
  });

  // All copies must be complete before this pass starts, because from here on bands overwrite rows
  // that their neighbours need unfiltered.
  RunBands(static_cast<int>(bands.size()), [&](int i) {
    const RowRange band = bands[i];
    std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(height), nullptr);
    // Own rows are read from the bitmap, where the ring protects them; neighbours' rows come from
    // the saved copies, since another thread may be rewriting them at the same time. Rows beyond
    // the reach stay null and are never looked up.
    for (int y = std::max(0, band.begin - reach); y < std::min(height, band.end + reach); ++y)
      rows[y] = (y >= band.begin && y < band.end)
                    ? bitmap.Row(y)
                    : saved.get() + static_cast<std::size_t>(saved_index[y]) * stride;
    FilterBandInPlace(bitmap, rows, kernel, finish, band);
  });
}

void SeparableFilterRows(const Bitmap& source, Bitmap& target, const SymmetricKernel& kernel,
                         const RowFinish& finish, RowRange rows, const char* what) {
  if (source.Width() != target.Width() || source.Height() != target.Height() ||
      source.Format() != target.Format())
    throw ImageError(std::string(what) + ": the target must have the source's size and format");
  // Rows are written as soon as they are finished, with no ring, so filtering a bitmap into itself
  // would make later rows read filtered ones.
  if (&source == &target) throw ImageError(std::string(what) + ": the target must not be the source");
  rows = ClipRows(rows, source.Height());
  if (rows.Empty() || source.Width() == 0) return;
  // The table covers the whole picture, not just the requested rows, so rows just outside the
  // range supply real neighbours and the result matches a whole-picture run.
  const std::vector<const std::uint8_t*> table = RowTable(source);
  SeparableRows filter(table, source.Width(), source.Channels(), kernel);
  for (int y = rows.begin; y < rows.end; ++y)
    finish(filter.Row(y), source.Row(y), target.Row(y), source.Stride());
}

}  // namespace quintaro
