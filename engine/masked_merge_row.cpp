/*
 * Blends a row of top pixels over background pixels under a byte mask and an overall alpha, in
 * whole numbers. MaskedMergeRow chooses the widest form the processor runs, once, and hands the
 * row to MaskedMergeRowWith. There a vector form takes the whole blocks that fit and reports the
 * pixels done, and the plain loop finishes the rest. A vector form spreads each mask byte over its
 * pixel's three channels, multiplies in 16-bit lanes, adds half the denominator and divides in
 * single precision. Input bytes are loaded before output is stored over them, which lets the
 * output be one of the inputs.
 */
#include "engine/masked_merge_row.h"

#include <initializer_list>

#if defined(__x86_64__)
#include <immintrin.h>
// GCC 12's AVX-512 intrinsics start their results from an "undefined" vector, which its
// flow analysis reports as uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "engine/masked_blend.h"

namespace quintaro {

namespace {

// The masked merge of `count` pixels, one at a time.
void MaskedMergePixels(const std::uint8_t* t, const std::uint8_t* b, const std::uint8_t* m, int alpha,
                       std::uint8_t* o, int count) {
  for (; count > 0; --count, t += 3, b += 3, ++m, o += 3) {
    // The share runs from 0 to 65025. With mask 128 and alpha 255 it is 32640, and background 100
    // under top 200 gives (100 * 32385 + 200 * 32640 + 32512) / 65025, which is 150.
    const int w = *m * alpha;
    const std::uint8_t c0 = MaskedBlend(b[0], t[0], w);
    const std::uint8_t c1 = MaskedBlend(b[1], t[1], w);
    const std::uint8_t c2 = MaskedBlend(b[2], t[2], w);
    o[0] = c0, o[1] = c1, o[2] = c2;
  }
}

#if defined(__x86_64__)
// Four sums below 2^24 divided by 65025: they and the product are exact enough in single
// precision that truncating gives the integer quotient (see kBlendInverse).
inline __m128i DivideByBlendWhole(__m128i x) {
  // The conversion truncates, so the result is rounded only because the caller has already added
  // half the denominator.
  return _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(x), _mm_set1_ps(kBlendInverse)));
}

// MaskedBlend of eight channels (16-bit lanes: background, top, top's share).
inline __m128i BlendEight(__m128i b, __m128i t, __m128i w) {
  // 65025 does not fit a short, but the cast keeps its sixteen bits. As w is at most 65025, the
  // lanes read as unsigned hold 65025 - w exactly.
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(static_cast<short>(kBlendWhole)), w);
  // A product of up to 255 * 65025 needs 24 bits, so it is made as a low and a high half. The high
  // half must come from the unsigned multiply, because the signed one would take shares above
  // 32767 as negative. For 200 * 65025 = 13005000 the halves are 28872 and 198.
  const __m128i bLow = _mm_mullo_epi16(b, keep), bHigh = _mm_mulhi_epu16(b, keep);
  const __m128i tLow = _mm_mullo_epi16(t, w), tHigh = _mm_mulhi_epu16(t, w);
  const __m128i half = _mm_set1_epi32(kBlendWhole / 2);
  // Interleaving the halves rebuilds the 32-bit products of lanes 0 to 3. The two weights add up
  // to 65025, so a sum with its half is at most 255 * 65025 + 32512 = 16613887, which is under
  // 2^24 and converts to float exactly.
  const __m128i x0 = _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(bLow, bHigh), _mm_unpacklo_epi16(tLow, tHigh)), half);
  const __m128i x1 = _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(bLow, bHigh), _mm_unpackhi_epi16(tLow, tHigh)), half);
  // x0 holds lanes 0 to 3 and x1 lanes 4 to 7, so the pack restores the channel order. Its signed
  // saturation has no effect on quotients of 0 to 255.
  return _mm_packs_epi32(DivideByBlendWhole(x0), DivideByBlendWhole(x1));
}

// The processor is asked once and the answer kept. Code compiled for AVX2 may be entered only
// where the processor has it, as the instructions are illegal elsewhere.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// As in the four-lane form, the sums must be below 2^24 and already include the half.
__attribute__((target("avx2"))) inline __m256i DivideByBlendWholeAvx2(__m256i x) {
  return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(kBlendInverse)));
}

// MaskedBlend of sixteen channels given as bytes, with their mask bytes; the packs undo the
// unpacks' order within each half.
__attribute__((target("avx2"))) inline __m128i BlendSixteen(__m128i b8, __m128i t8, __m128i m8, __m256i alpha) {
  const __m256i b = _mm256_cvtepu8_epi16(b8), t = _mm256_cvtepu8_epi16(t8);
  // The low sixteen bits are the whole product, since 255 * 255 = 65025 still fits an unsigned
  // lane.
  const __m256i w = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(m8), alpha);
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(static_cast<short>(kBlendWhole)), w);
  const __m256i bLow = _mm256_mullo_epi16(b, keep), bHigh = _mm256_mulhi_epu16(b, keep);
  const __m256i tLow = _mm256_mullo_epi16(t, w), tHigh = _mm256_mulhi_epu16(t, w);
  const __m256i half = _mm256_set1_epi32(kBlendWhole / 2);
  // The 256-bit unpacks work inside each 128-bit half, so x0 gets channels 0 to 3 and 8 to 11, and
  // x1 gets 4 to 7 and 12 to 15.
  const __m256i x0 = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_unpacklo_epi16(bLow, bHigh), _mm256_unpacklo_epi16(tLow, tHigh)), half);
  const __m256i x1 = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_unpackhi_epi16(bLow, bHigh), _mm256_unpackhi_epi16(tLow, tHigh)), half);
  const __m256i q = _mm256_packs_epi32(DivideByBlendWholeAvx2(x0), DivideByBlendWholeAvx2(x1));
  // After the first pack the halves hold channels 0 to 7 and 8 to 15, so joining them low half
  // first gives the bytes in order.
  return _mm_packus_epi16(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
}

// Sixteen pixels at a time: the mask bytes are spread to their three channels by shuffles;
// where the whole mask block is 0 the background is copied as it is (the blend gives it).
// Returns the pixels done.
__attribute__((target("avx2"))) int MaskedMergeRowAvx2(const std::uint8_t* t, const std::uint8_t* b,
                                                       const std::uint8_t* m, int alpha, std::uint8_t* o,
                                                       int count) {
  // Entry i of the three tables taken together is i / 3, the pixel that owns channel i. Sixteen
  // bytes are not a whole number of pixels, so pixel 5 is split one channel and two between the
  // first tables, and pixel 10 two and one between the last.
  const __m128i spread0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i spread1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i spread2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  const __m256i alphas = _mm256_set1_epi16(static_cast<short>(alpha));
  const __m128i zero = _mm_setzero_si128();
  int done = 0;
  // A block starts only when sixteen whole pixels remain, so no load or store passes the end of
  // the row.
  for (; done + 16 <= count; done += 16, t += 48, b += 48, m += 16, o += 48) {
    const __m128i mv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 32));
    // All sixteen compare bits set means a share of 0 throughout, where (b * 65025 + 32512) /
    // 65025 is b. The stores are still needed, because o may be another row than b.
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

// The SSE2 form takes 64 pixels at a time: their shares are spread to one 16-bit lane per
// channel, then sixteen channels go through at once. Returns the pixels done.
int MaskedMergeRowSse2(const std::uint8_t* t, const std::uint8_t* b, const std::uint8_t* m, int alpha,
                       std::uint8_t* o, int count) {
  constexpr int kChunk = 64;
  // Taken before the loop, which counts `count` down. For 100 pixels it is 64, and the caller
  // finishes the other 36.
  const int whole = count / kChunk * kChunk;
  // The aligned loads below depend on this alignment.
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
      // Interleaving with zero widens the bytes to unsigned 16-bit lanes. The low eight channels
      // belong to the shares in w0 and the high eight to those in w1.
      const __m128i low = BlendEight(_mm_unpacklo_epi8(bv, zero), _mm_unpacklo_epi8(tv, zero), w0);
      const __m128i high = BlendEight(_mm_unpackhi_epi8(bv, zero), _mm_unpackhi_epi8(tv, zero), w1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(low, high));
    }
  }
  return whole;
}
// The float steps need F and the 16-bit multiplies and packs need BW, so one without the other is
// not enough.
bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i DivideByBlendWholeAvx512(__m512i x) {
  return _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_cvtepi32_ps(x), _mm512_set1_ps(kBlendInverse)));
}

// MaskedBlend of 32 channels given as bytes, with their mask bytes.
__attribute__((target("avx512f,avx512bw"))) inline __m256i BlendThirtyTwo(__m256i b8, __m256i t8, __m256i m8,
                                                                         __m512i alpha) {
  const __m512i b = _mm512_cvtepu8_epi16(b8), t = _mm512_cvtepu8_epi16(t8);
  const __m512i w = _mm512_mullo_epi16(_mm512_cvtepu8_epi16(m8), alpha);
  const __m512i keep = _mm512_sub_epi16(_mm512_set1_epi16(static_cast<short>(kBlendWhole)), w);
  const __m512i bLow = _mm512_mullo_epi16(b, keep), bHigh = _mm512_mulhi_epu16(b, keep);
  const __m512i tLow = _mm512_mullo_epi16(t, w), tHigh = _mm512_mulhi_epu16(t, w);
  const __m512i half = _mm512_set1_epi32(kBlendWhole / 2);
  const __m512i x0 = _mm512_add_epi32(
      _mm512_add_epi32(_mm512_unpacklo_epi16(bLow, bHigh), _mm512_unpacklo_epi16(tLow, tHigh)), half);
  const __m512i x1 = _mm512_add_epi32(
      _mm512_add_epi32(_mm512_unpackhi_epi16(bLow, bHigh), _mm512_unpackhi_epi16(tLow, tHigh)), half);
  // The packs restore the order inside each 128-bit quarter, which is the order of the widened
  // bytes. The narrowing keeps the low byte of each lane and loses nothing, as the quotients are
  // at most 255.
  return _mm512_cvtepi16_epi8(_mm512_packs_epi32(DivideByBlendWholeAvx512(x0), DivideByBlendWholeAvx512(x1)));
}

// 32 pixels at a time, the mask spread to channels as in the AVX2 form, 32 channels per blend.
__attribute__((target("avx512f,avx512bw,avx2"))) int MaskedMergeRowAvx512(const std::uint8_t* t,
                                                                          const std::uint8_t* b,
                                                                          const std::uint8_t* m, int alpha,
                                                                          std::uint8_t* o, int count) {
  const __m128i spread0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i spread1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i spread2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  const __m512i alphas = _mm512_set1_epi16(static_cast<short>(alpha));
  const __m256i zero = _mm256_setzero_si256();
  int done = 0;
  for (; done + 32 <= count; done += 32, t += 96, b += 96, m += 32, o += 96) {
    const __m256i mv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m));
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32));
    const __m256i b2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 64));
    // The compare bits come back as an int, -1 when all 32 are set, hence the cast before
    // comparing.
    if (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(mv, zero))) == 0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), b0);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), b1);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 64), b2);
      continue;
    }
    const __m128i m0 = _mm256_castsi256_si128(mv), m1 = _mm256_extracti128_si256(mv, 1);
    // The lower sixteen mask bytes spread to channels 0 to 47 and the upper sixteen to 48 to 95.
    // Each register covers 32 channels, so w1 joins pixels 10 to 15 from m0 to pixels 16 to 21
    // from m1.
    const __m256i w0 = _mm256_setr_m128i(_mm_shuffle_epi8(m0, spread0), _mm_shuffle_epi8(m0, spread1));
    const __m256i w1 = _mm256_setr_m128i(_mm_shuffle_epi8(m0, spread2), _mm_shuffle_epi8(m1, spread0));
    const __m256i w2 = _mm256_setr_m128i(_mm_shuffle_epi8(m1, spread1), _mm_shuffle_epi8(m1, spread2));
    const __m256i t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t));
    const __m256i t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 32));
    const __m256i t2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 64));
    const __m256i o0 = BlendThirtyTwo(b0, t0, w0, alphas);
    const __m256i o1 = BlendThirtyTwo(b1, t1, w1, alphas);
    const __m256i o2 = BlendThirtyTwo(b2, t2, w2, alphas);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), o0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), o1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 64), o2);
  }
  return done;
}
#endif

}  // namespace

// MaskedMergeRowWith runs the form it is given without asking the processor, so its caller must
// know that this returns true for that form. SSE2 is part of x86-64 itself and needs no test.
bool MaskedMergeRowFormAvailable(TMergeRowForm form) {
  switch (form) {
    case TMergeRowForm::Plain: return true;
#if defined(__x86_64__)
    case TMergeRowForm::Sse2: return true;
    case TMergeRowForm::Avx2: return HasAvx2();
    case TMergeRowForm::Avx512: return HasAvx512();
#else
    default: return false;
#endif
  }
  return false;
}

void MaskedMergeRowWith(TMergeRowForm form, const std::uint8_t* t, const std::uint8_t* b, const std::uint8_t* m,
                        int alpha, std::uint8_t* o, int count) {
  int done = 0;
#if defined(__x86_64__)
  switch (form) {
    // With nothing done here, the plain loop below takes the whole row.
    case TMergeRowForm::Plain: break;
    case TMergeRowForm::Sse2: done = MaskedMergeRowSse2(t, b, m, alpha, o, count); break;
    case TMergeRowForm::Avx2: done = MaskedMergeRowAvx2(t, b, m, alpha, o, count); break;
    case TMergeRowForm::Avx512:
      // The last 16 to 31 pixels go through the 16-pixel form.
      done = MaskedMergeRowAvx512(t, b, m, alpha, o, count);
      // Picture rows have three bytes a pixel and the mask one, hence 3 * done beside done. For 90
      // pixels the wide form does 64, this one 16 and the plain loop 10.
      done += MaskedMergeRowAvx2(t + 3 * done, b + 3 * done, m + done, alpha, o + 3 * done, count - done);
      break;
  }
#else
  (void)form;
#endif
  // This also takes the whole row when it is shorter than one vector block.
  MaskedMergePixels(t + 3 * done, b + 3 * done, m + done, alpha, o + 3 * done, count - done);
}

void MaskedMergeRow(const std::uint8_t* t, const std::uint8_t* b, const std::uint8_t* m, int alpha, std::uint8_t* o,
                    int count) {
  // The static's initialiser runs once, on the first call, even if several threads arrive
  // together. The list goes from wide to narrow, so the first available form wins, and Plain is
  // reached only off x86-64.
  static const TMergeRowForm best = [] {
    for (TMergeRowForm form : {TMergeRowForm::Avx512, TMergeRowForm::Avx2, TMergeRowForm::Sse2})
      if (MaskedMergeRowFormAvailable(form)) return form;
    return TMergeRowForm::Plain;
  }();
  MaskedMergeRowWith(best, t, b, m, alpha, o, count);
}

}  // namespace quintaro
