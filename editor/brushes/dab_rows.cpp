// Built with -ffp-contract=off: a multiply and an add fused into one rounding would give the
// vector forms other bytes than the plain ones.
#include "editor/brushes/dab_rows.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
// GCC 12's AVX-512 intrinsics start their results from an "undefined" vector, which its
// flow analysis reports as uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "editor/brushes/mirrored_row.h"

namespace quintaro {

namespace {

// Rounds half to even in the default rounding mode (|v| < 2^51): the same as the vector
// form's round to nearest.
inline double RoundNearest(double v) {
  // At 1.5 * 2^52 neighbouring doubles lie 1 apart, so the addition drops the fraction and the
  // subtraction gives back a whole number: 2.5 becomes 2 and 3.5 becomes 4. It works only while
  // the compiler keeps both operations, so options that let it reorder floating-point arithmetic
  // would break it.
  constexpr double kShift = 6755399441055744.0;
  return (v + kShift) - kShift;
}

// The reference form, one pixel at a time; it also finishes the pixels StampSse2 leaves over. A
// pixel whose key fails the test keeps its mask byte.
template <TStampOp kOp, TColourRange kRange>
void StampPixels(std::uint8_t* m, const std::uint8_t* s, const std::uint8_t* key, int count) {
  for (int i = 0; i < count; ++i) {
    if (!PassesColourTestByKey(kRange, key[i])) continue;
    m[i] = kOp == TStampOp::Raise ? std::max(m[i], s[i]) : std::min(m[i], s[i]);
  }
}

#if defined(__x86_64__)
// Sixteen pixels at a time: the pass mask comes from the key's top bit (a signed compare),
// and a stamp byte that must not count becomes 0 for a raise or 255 for a lower.
template <TStampOp kOp, TColourRange kRange>
int StampSse2(std::uint8_t* m, const std::uint8_t* s, const std::uint8_t* key, int count) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i mv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + i));
    // With all colours allowed the keys are not loaded and the stamp bytes go in as they are.
    if constexpr (kRange != TColourRange::AllColors) {
      const __m128i skin = _mm_cmplt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(key + i)), zero);
      const __m128i pass = kRange == TColourRange::SkinColors ? skin : _mm_xor_si128(skin, _mm_set1_epi8(-1));
      // With a mask byte of 100 and a failing pixel, a raise sees max(100, 0) and a lower sees
      // min(100, 255), so both leave 100 without a branch per pixel.
      sv = kOp == TStampOp::Raise ? _mm_and_si128(sv, pass) : _mm_or_si128(sv, _mm_andnot_si128(pass, _mm_set1_epi8(-1)));
    }
    const __m128i out = kOp == TStampOp::Raise ? _mm_max_epu8(mv, sv) : _mm_min_epu8(mv, sv);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m + i), out);
  }
  // The number of pixels done, a multiple of 16: for a count of 40 it is 32 and the caller must do
  // the other 8.
  return i;
}
#endif

// Runs the vector loop first when asked to, then the plain loop from where it stopped. A row
// shorter than 16 pixels is done by the plain loop alone.
template <TStampOp kOp, TColourRange kRange>
void StampRowOf(std::uint8_t* m, const std::uint8_t* s, const std::uint8_t* key, int count, bool vector) {
  int done = 0;
#if defined(__x86_64__)
  if (vector) done = StampSse2<kOp, kRange>(m, s, key, count);
#else
  (void)vector;
#endif
  StampPixels<kOp, kRange>(m + done, s + done, key + done, count - done);
}

// Turns the run-time range into a template argument, so that the choice is made once per row and
// not per pixel. AllColors leaves the switch and is handled after it.
template <TStampOp kOp>
void StampRowFor(TColourRange range, std::uint8_t* m, const std::uint8_t* s, const std::uint8_t* key, int count,
                 bool vector) {
  switch (range) {
    case TColourRange::SkinColors: return StampRowOf<kOp, TColourRange::SkinColors>(m, s, key, count, vector);
    case TColourRange::ExceptSkinColors:
      return StampRowOf<kOp, TColourRange::ExceptSkinColors>(m, s, key, count, vector);
    case TColourRange::AllColors: break;
  }
  StampRowOf<kOp, TColourRange::AllColors>(m, s, key, count, vector);
}

void StampRowWith(TStampOp op, TColourRange range, std::uint8_t* m, const std::uint8_t* s, const std::uint8_t* key,
                  int count, bool vector) {
  if (op == TStampOp::Raise)
    StampRowFor<TStampOp::Raise>(range, m, s, key, count, vector);
  else
    StampRowFor<TStampOp::Lower>(range, m, s, key, count, vector);
}

#if defined(__x86_64__)
// Asks for the same three features that the target attribute of LowerRowByKeyVbmi names; running
// that function without them would be an illegal instruction. The answer is kept after the first
// call.
bool HasVbmi() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

// 64 keys at a time through the 256-entry table held in four registers.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int LowerRowByKeyVbmi(std::uint8_t* m,
                                                                             const std::uint8_t* key,
                                                                             const std::uint8_t* table, int count) {
  // Reads all 256 bytes of the table whatever the count, so a shorter table would be read past its
  // end.
  const __m512i q0 = _mm512_loadu_si512(table), q1 = _mm512_loadu_si512(table + 64);
  const __m512i q2 = _mm512_loadu_si512(table + 128), q3 = _mm512_loadu_si512(table + 192);
  int i = 0;
  for (; i + 64 <= count; i += 64) {
    const __m512i index = _mm512_loadu_si512(key + i);
    // The two-register permute looks only at the low seven bits of a key, so the top bit is kept
    // here to choose between the table's halves.
    const __mmask64 high = _mm512_movepi8_mask(index);
    // Both halves are looked up for every key and the blend keeps the right one. Key 200 has its
    // top bit set and low bits 72, which picks byte 8 of q3, that is table[192 + 8].
    const __m512i low = _mm512_permutex2var_epi8(q0, index, q1);
    const __m512i upper = _mm512_permutex2var_epi8(q2, index, q3);
    const __m512i floor = _mm512_mask_blend_epi8(high, low, upper);
    _mm512_storeu_si512(m + i, _mm512_min_epu8(_mm512_loadu_si512(m + i), floor));
  }
  return i;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Eight pixels at a time in doubles, the same two products and sum as the plain form (no
// fused multiply-add in this target), rounded to nearest even.
__attribute__((target("avx2"))) int BlurRowAvx2(std::uint8_t* m, const std::uint8_t* b, const double* keep,
                                                const double* t, int count) {
  const __m256d top = _mm256_set1_pd(255.0);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    // Loads just eight bytes, so the last block does not read past the row; they are widened to
    // 32-bit integers for the conversion to double.
    const __m256i bw = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i)));
    const __m256i mw = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + i)));
    __m128i halves[2];
    // Four doubles fit a register, so the eight pixels go through as a low and a high half. Both
    // are worked out from the values loaded above before anything is stored to m.
    for (int h = 0; h < 2; ++h) {
      const __m128i bh = h == 0 ? _mm256_castsi256_si128(bw) : _mm256_extracti128_si256(bw, 1);
      const __m128i mh = h == 0 ? _mm256_castsi256_si128(mw) : _mm256_extracti128_si256(mw, 1);
      const __m256d n = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(keep + i + 4 * h), _mm256_cvtepi32_pd(bh)),
                                      _mm256_mul_pd(_mm256_loadu_pd(t + i + 4 * h), _mm256_cvtepi32_pd(mh)));
      // Rounds before limiting to 255, in the same order as BlurRowPlain, so the conversion to
      // integers below has no fraction left to round.
      const __m256d r = _mm256_min_pd(_mm256_round_pd(n, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), top);
      halves[h] = _mm256_cvtpd_epi32(r);
    }
    // Two narrowing steps, 32 to 16 to 8 bits; both saturate, which changes nothing for values in
    // 0..255.
    const __m128i words = _mm_packs_epi32(halves[0], halves[1]);
    // The pack fills both halves of the register with the same eight bytes and only the low half
    // is stored.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(m + i), _mm_packus_epi16(words, words));
  }
  return i;
}

bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
  return has;
}

// The four-lane form's operations on eight lanes.
__attribute__((target("avx512f,avx512vl"))) int BlurRowAvx512(std::uint8_t* m, const std::uint8_t* b,
                                                              const double* keep, const double* t, int count) {
  const __m512d top = _mm512_set1_pd(255.0);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i bw = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i)));
    const __m256i mw = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + i)));
    const __m512d n = _mm512_add_pd(_mm512_mul_pd(_mm512_loadu_pd(keep + i), _mm512_cvtepi32_pd(bw)),
                                    _mm512_mul_pd(_mm512_loadu_pd(t + i), _mm512_cvtepi32_pd(mw)));
    const __m512d r = _mm512_min_pd(_mm512_roundscale_pd(n, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), top);
    // This narrowing keeps the low byte and does not saturate, so it relies on the limit of 255
    // above and on ratios that are not negative.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(m + i), _mm256_cvtepi32_epi8(_mm512_cvtpd_epi32(r)));
  }
  return i;
}

// Four columns at a time with the same operations as BlurRatioPixels. It divides by r2 and does
// not multiply by a reciprocal, which could round differently.
__attribute__((target("avx2"))) int BlurRatiosAvx2(double* t, double* keep, int first, int count, double dy2,
                                                   double r2) {
  const __m256d steps = _mm256_setr_pd(0, 1, 2, 3), four = _mm256_set1_pd(4), one = _mm256_set1_pd(1);
  const __m256d dy2s = _mm256_set1_pd(dy2), r2s = _mm256_set1_pd(r2);
  // The columns are whole numbers, so adding 4 per step stays exact and each lane equals the plain
  // form's first + i.
  __m256d dx = _mm256_add_pd(_mm256_set1_pd(first), steps);
  int i = 0;
  for (; i + 4 <= count; i += 4, dx = _mm256_add_pd(dx, four)) {
    const __m256d ratio = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), dy2s), r2s);
    _mm256_storeu_pd(t + i, ratio);
    _mm256_storeu_pd(keep + i, _mm256_sub_pd(one, ratio));
  }
  return i;
}
#endif

// With dy2 = 16 and r2 = 100, column -3 gives t = (9 + 16) / 100 = 0.25 and keep = 0.75. r2 must
// not be zero.
void BlurRatioPixels(double* t, double* keep, int first, int count, double dy2, double r2) {
  for (int i = 0; i < count; ++i) {
    const double dx = first + i;
    t[i] = (dx * dx + dy2) / r2;
    keep[i] = 1 - t[i];
  }
}

}  // namespace

// Works out each column directly, with neither the vector form nor MirroredRow.
void BlurRatiosPlain(double* t, double* keep, int first, int count, double dy2, double r2) {
  BlurRatioPixels(t, keep, first, count, dy2, r2);
}

// The ratios depend on dx only through its square, so columns dx and -dx have equal values and one
// can be copied from the other. MirroredRow is given one function that works out a run of columns
// and one that copies a column.
void BlurRatios(double* t, double* keep, int first, int count, double dy2, double r2) {
  MirroredRow(
      first, count,
      [&](int index, int dx, int n) {
        int done = 0;
#if defined(__x86_64__)
        if (HasAvx2()) done = BlurRatiosAvx2(t + index, keep + index, dx, n, dy2, r2);
#endif
        // `index` is the place in the output and `dx` the column it stands for; both move on by
        // `done`, or the tail would get the ratios of other columns.
        BlurRatioPixels(t + index + done, keep + index + done, dx + done, n - done, dy2, r2);
      },
      [t, keep](int to, int from) {
        t[to] = t[from];
        keep[to] = keep[from];
      });
}

// On processors other than x86-64 this runs the same loop as StampRowPlain.
void StampRow(TStampOp op, TColourRange range, std::uint8_t* m, const std::uint8_t* s, const std::uint8_t* key,
              int count) {
  StampRowWith(op, range, m, s, key, count, true);
}

void StampRowPlain(TStampOp op, TColourRange range, std::uint8_t* m, const std::uint8_t* s, const std::uint8_t* key,
                   int count) {
  StampRowWith(op, range, m, s, key, count, false);
}

// Keys index the table directly, so it needs all 256 entries. This is also the tail of
// LowerRowByKey.
void LowerRowByKeyPlain(std::uint8_t* m, const std::uint8_t* key, const std::uint8_t* table, int count) {
  for (int i = 0; i < count; ++i) m[i] = std::min(m[i], table[key[i]]);
}

// The same test that LowerRowByKey makes, so it tells whether that function differs in its path
// from the plain one.
bool LowerRowByKeyHasVectorForm() {
#if defined(__x86_64__)
  return HasVbmi();
#else
  return false;
#endif
}

void LowerRowByKey(std::uint8_t* m, const std::uint8_t* key, const std::uint8_t* table, int count) {
  int done = 0;
#if defined(__x86_64__)
  if (HasVbmi()) done = LowerRowByKeyVbmi(m, key, table, count);
#endif
  LowerRowByKeyPlain(m + done, key + done, table, count - done);
}

// The floor is applied to the stamp before the minimum, so it never raises the mask: with s = 50
// and a floor of 120, a mask of 200 becomes 120 and a mask of 90 stays 90.
void LowerRowAboveFloor(std::uint8_t* m, const std::uint8_t* s, const std::uint8_t* key, const std::uint8_t* table,
                        int count) {
  for (int i = 0; i < count; ++i) m[i] = std::min(m[i], std::max(s[i], table[key[i]]));
}

// A halfway sum goes to the even number: keep = t = 0.5 with b = 10 and m = 15 gives 12.5 and
// stores 12. At t = 0 the mask takes the blurred byte b whole.
void BlurRowPlain(std::uint8_t* m, const std::uint8_t* b, const double* keep, const double* t, int count) {
  for (int i = 0; i < count; ++i)
    m[i] = static_cast<std::uint8_t>(std::min(255.0, RoundNearest(keep[i] * b[i] + t[i] * m[i])));
}

bool BlurRowHasVectorForm() {
#if defined(__x86_64__)
  return HasAvx2();
#else
  return false;
#endif
}

// `done` adds up what each form has handled. The AVX-512 form leaves fewer than eight pixels, so
// after it the AVX2 loop finds no whole block and the plain form finishes the row.
void BlurRow(std::uint8_t* m, const std::uint8_t* b, const double* keep, const double* t, int count) {
  int done = 0;
#if defined(__x86_64__)
  if (HasAvx512()) done = BlurRowAvx512(m, b, keep, t, count);
  if (HasAvx2()) done += BlurRowAvx2(m + done, b + done, keep + done, t + done, count - done);
#endif
  BlurRowPlain(m + done, b + done, keep + done, t + done, count - done);
}

}  // namespace quintaro
