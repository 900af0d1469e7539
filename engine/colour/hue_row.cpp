#include "engine/colour/hue_row.h"

#include "engine/colour/hue.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quintaro {

void RGBToHueRowPlain(const std::uint8_t* bgr, int count, std::uint16_t* hues) {
  for (int i = 0; i < count; ++i, bgr += 3) hues[i] = static_cast<std::uint16_t>(RGBToHue(bgr[2], bgr[1], bgr[0]));
}

#if defined(__x86_64__)

namespace {

// Four pixels per step, in the steps of RGBToHue: sector code from three comparisons, base
// and sign of the sector from byte tables, and Round(60 * (mid - min) / (max - min)) from a
// float division (exact here: its truncation is the integer quotient for these small values)
// with the half-to-even correction in integers.
__attribute__((target("sse4.1"))) void HueRowSse41(const std::uint8_t* bgr, int count,
                                                   std::uint16_t* hues) {
  const __m128i takeB = _mm_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
  const __m128i takeG = _mm_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1);
  const __m128i takeR = _mm_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1);
  // Per sector code (r >= g, g >= b, r >= b): base / 120, and whether the fraction is taken
  // away (codes 1 and 6 cannot occur).
  const __m128i baseTable = _mm_setr_epi8(2, 0, 1, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i negTable = _mm_setr_epi8(-1, 0, 0, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i spreadCode = _mm_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
  const __m128i lowByteOnly = _mm_set1_epi32(static_cast<int>(0x80808000u));
  const __m128i one = _mm_set1_epi32(1), two = _mm_set1_epi32(2), four = _mm_set1_epi32(4);
  const __m128i sixty = _mm_set1_epi32(60), hundredTwenty = _mm_set1_epi32(120);
  int i = 0;
  // 16 bytes are read for 12: stop while two more pixels follow.
  for (; i + 6 <= count; i += 4) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 3 * i));
    const __m128i b = _mm_shuffle_epi8(px, takeB);
    const __m128i g = _mm_shuffle_epi8(px, takeG);
    const __m128i r = _mm_shuffle_epi8(px, takeR);
    const __m128i mx = _mm_max_epi32(_mm_max_epi32(r, g), b);
    const __m128i mn = _mm_min_epi32(_mm_min_epi32(r, g), b);
    const __m128i mid = _mm_sub_epi32(_mm_add_epi32(_mm_add_epi32(r, g), b), _mm_add_epi32(mx, mn));
    const __m128i code = _mm_or_si128(
        _mm_or_si128(_mm_andnot_si128(_mm_cmpgt_epi32(g, r), four),
                     _mm_andnot_si128(_mm_cmpgt_epi32(b, g), two)),
        _mm_andnot_si128(_mm_cmpgt_epi32(b, r), one));
    const __m128i base = _mm_mullo_epi32(
        _mm_shuffle_epi8(baseTable, _mm_or_si128(code, lowByteOnly)), hundredTwenty);
    const __m128i negate = _mm_shuffle_epi8(negTable, _mm_shuffle_epi8(code, spreadCode));

    const __m128i n = _mm_mullo_epi32(_mm_sub_epi32(mid, mn), sixty);
    const __m128i span = _mm_max_epi32(_mm_sub_epi32(mx, mn), one);  // greys: 0 / 1
    const __m128i q = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_cvtepi32_ps(span)));
    const __m128i twice = _mm_slli_epi32(_mm_sub_epi32(n, _mm_mullo_epi32(q, span)), 1);
    const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(q, one), one);
    const __m128i up = _mm_or_si128(_mm_cmpgt_epi32(twice, span),
                                    _mm_and_si128(_mm_cmpeq_epi32(twice, span), odd));
    const __m128i fraction = _mm_sub_epi32(q, up);  // up is -1 where the quotient rounds up
    const __m128i signedFraction = _mm_sub_epi32(_mm_xor_si128(fraction, negate), negate);
    const __m128i hue = _mm_add_epi32(base, signedFraction);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(hues + i), _mm_packus_epi32(hue, hue));
  }
  RGBToHueRowPlain(bgr + 3 * i, count - i, hues + i);
}

bool HasSse41() {
  static const bool has = __builtin_cpu_supports("sse4.1");
  return has;
}

}  // namespace

void RGBToHueRow(const std::uint8_t* bgr, int count, std::uint16_t* hues) {
  if (HasSse41()) HueRowSse41(bgr, count, hues);
  else RGBToHueRowPlain(bgr, count, hues);
}

#else

void RGBToHueRow(const std::uint8_t* bgr, int count, std::uint16_t* hues) {
  RGBToHueRowPlain(bgr, count, hues);
}

#endif

}  // namespace quintaro
