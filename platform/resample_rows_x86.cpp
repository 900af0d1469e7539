/*
 * Does the vertical and horizontal passes with SSE2 and AVX2 instructions, giving the same bytes
 * as the portable loops. The vertical forms take two source rows at a time, multiply and add them
 * in pairs, and leave the values that do not fill a block to VerticalPassPlain. The horizontal
 * forms share one template that makes four output pixels together and finishes the last few
 * singly. Nothing is kept between calls, and loads and stores are unaligned, so buffers need no
 * special alignment.
 */
#include "platform/resample_rows_x86.h"

#if QUINTARO_X86_KERNELS

#include <immintrin.h>


namespace quintaro {

namespace {

// Two neighbouring weights as one 32-bit lane (first in the low half), the operand of
// pmaddwd against the bytes of two rows interleaved; the odd last tap pairs with 0.
inline std::int32_t WeightPair(const std::int16_t* weights, int k, int taps) {
  // Going through unsigned 16-bit values stops a negative weight from spreading its sign over the
  // other half: 3 and -1 become 0xFFFF0003.
  const std::uint16_t lo = static_cast<std::uint16_t>(weights[k]);
  const std::uint16_t hi = k + 1 < taps ? static_cast<std::uint16_t>(weights[k + 1]) : 0;
  return static_cast<std::int32_t>(lo | (static_cast<std::uint32_t>(hi) << 16));
}

// Four sums of four lanes each into one lane each: lane j of the result is the total of a_j.
inline __attribute__((always_inline)) __m128i Totals(__m128i a0, __m128i a1, __m128i a2,
                                                     __m128i a3) {
  // After this step s01 holds two partial sums for a0 and two for a1, alternating; the last line
  // adds the matching halves of s01 and s23.
  const __m128i s01 = _mm_add_epi32(_mm_unpacklo_epi32(a0, a1), _mm_unpackhi_epi32(a0, a1));
  const __m128i s23 = _mm_add_epi32(_mm_unpacklo_epi32(a2, a3), _mm_unpackhi_epi32(a2, a3));
  return _mm_add_epi32(_mm_unpacklo_epi64(s01, s23), _mm_unpackhi_epi64(s01, s23));
}

// Four horizontal sums to four bytes (low 32 bits), as HorizontalSumToByte: half to even,
// then the saturating packs clamp to 0..255.
inline __attribute__((always_inline)) std::uint32_t SumsToBytes4(__m128i s) {
  // The lowest bit of the sum rounded down, telling whether that whole number is odd. Adding it to
  // one half less one lifts an exact half over the edge only then: 2.5 becomes 2, while 3.5
  // becomes 4.
  const __m128i odd = _mm_and_si128(_mm_srai_epi32(s, kHorizontalShift), _mm_set1_epi32(1));
  const __m128i v = _mm_srai_epi32(
      _mm_add_epi32(_mm_add_epi32(s, _mm_set1_epi32((1 << (kHorizontalShift - 1)) - 1)), odd),
      kHorizontalShift);
  // The first pack saturates to signed 16 bits, the second to unsigned bytes, so -3 ends as 0 and
  // 300 as 255. The second copy of v only fills the register.
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128());
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
}

// Returns four partial sums that the caller still has to total. The first block of eight is read
// unconditionally and the rest in steps of eight, so taps must be a multiple of 8 and at least 8,
// with that many values readable from p.
inline __attribute__((always_inline)) __m128i Dot(const std::int16_t* w, const std::int16_t* p,
                                                  int taps) {
  __m128i sum = _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  for (int k = 8; k < taps; k += 8)
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k))));
  return sum;
}

// Four output pixels at a time: the four sums of each channel are totalled together.
template <int C>
inline __attribute__((always_inline)) void HorizontalFour(const std::int16_t* const* planes,
                                                          const AxisTaps& table,
                                                          std::uint8_t* out) {
  const int taps = table.taps;
  const int target = static_cast<int>(table.first.size());
  const int* first = table.first.data();
  int x = 0;
  for (; x + 4 <= target; x += 4, out += 4 * C) {
    // The weights of neighbouring output pixels lie one after another, so those of pixel x + 1
    // start `taps` further on.
    const std::int16_t* w = table.Weights(x);
    std::uint32_t bytes[C];
    for (int c = 0; c < C; ++c) {
      const std::int16_t* p = planes[c];
      bytes[c] = SumsToBytes4(Totals(Dot(w, p + first[x], taps), Dot(w + taps, p + first[x + 1], taps),
                                     Dot(w + 2 * taps, p + first[x + 2], taps),
                                     Dot(w + 3 * taps, p + first[x + 3], taps)));
    }
    // Each bytes[c] holds one channel of four pixels, and this puts them back in interleaved
    // order: channel 1 of pixel 2 is bits 16 to 23 of bytes[1] and goes to out[7] with three
    // channels.
    for (int j = 0; j < 4; ++j)
      for (int c = 0; c < C; ++c) out[j * C + c] = static_cast<std::uint8_t>(bytes[c] >> (8 * j));
  }
  // The up to three pixels left over; x and out already stand behind the last full group.
  for (; x < target; ++x, out += C) {
    const std::int16_t* w = table.Weights(x);
    for (int c = 0; c < C; ++c) {
      const __m128i s = Dot(w, planes[c] + first[x], taps);
      // Totalling four copies of s puts the same total in each lane, of which the lowest is taken.
      // HorizontalSumToByte rounds as SumsToBytes4 does, so a pixel does not depend on which loop
      // made it.
      out[c] = HorizontalSumToByte(_mm_cvtsi128_si32(Totals(s, s, s, s)));
    }
  }
}

}  // namespace

void HorizontalPassSse2(const std::int16_t* const* planes, const AxisTaps& table, int channels,
                        std::uint8_t* out) {
  channels == 3 ? HorizontalFour<3>(planes, table, out) : HorizontalFour<1>(planes, table, out);
}

// The same four-lane code as the SSE2 form, compiled with AVX2 allowed; the vectors do not get
// wider. The helpers are forced inline so that they are compiled for this target too.
__attribute__((target("avx2"))) void HorizontalPassAvx2(const std::int16_t* const* planes,
                                                        const AxisTaps& table, int channels,
                                                        std::uint8_t* out) {
  channels == 3 ? HorizontalFour<3>(planes, table, out) : HorizontalFour<1>(planes, table, out);
}

// Handles 16 values per round, with four registers of four 32-bit sums. `count` is in values, not
// pixels, so channels play no part.
void VerticalPassSse2(const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                      std::size_t count, std::int16_t* mid) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rounding = _mm_set1_epi32(kVerticalRounding);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    __m128i s0 = rounding, s1 = rounding, s2 = rounding, s3 = rounding;
    for (int k = 0; k < taps; k += 2) {
      const __m128i w = _mm_set1_epi32(WeightPair(weights, k, taps));
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
      // With an odd number of taps the last row has no partner. Zeros stand in for it, so that
      // rows[k + 1] is not read past the end of the row list.
      const __m128i b =
          k + 1 < taps ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i)) : zero;
      const __m128i lo = _mm_unpacklo_epi8(a, b);  // a0 b0 a1 b1 ... a7 b7
      const __m128i hi = _mm_unpackhi_epi8(a, b);
      // Interleaving with zero widens the bytes to 16 bits, giving a0 b0 a1 b1 and so on; the
      // multiply-add then yields a0 * weight k + b0 * weight k + 1 in one lane.
      s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
      s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
      s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
      s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
    }
    // The arithmetic shift rounds toward minus infinity like >> in the plain loop. The pack
    // saturates where the plain loop casts, so the two agree as long as the values fit 16 bits.
    const __m128i m0 = _mm_packs_epi32(_mm_srai_epi32(s0, kVerticalShift),
                                       _mm_srai_epi32(s1, kVerticalShift));
    const __m128i m1 = _mm_packs_epi32(_mm_srai_epi32(s2, kVerticalShift),
                                       _mm_srai_epi32(s3, kVerticalShift));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + i), m0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + i + 8), m1);
  }
  // Of 40 values, 32 are done above and the last 8 here. Loading another full block instead would
  // read and write past the end of the rows.
  VerticalPassPlain(rows, weights, taps, i, count, mid);
}

// The SSE2 algorithm on registers twice as wide, 32 values per round. AVX2 unpacks and packs
// within each 128-bit half, so the results come out in a different order and have to be rearranged
// before storing.
__attribute__((target("avx2"))) void VerticalPassAvx2(const std::uint8_t* const* rows,
                                                      const std::int16_t* weights, int taps,
                                                      std::size_t count, std::int16_t* mid) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i rounding = _mm256_set1_epi32(kVerticalRounding);
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    __m256i s0 = rounding, s1 = rounding, s2 = rounding, s3 = rounding;
    for (int k = 0; k < taps; k += 2) {
      const __m256i w = _mm256_set1_epi32(WeightPair(weights, k, taps));
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + i));
      const __m256i b = k + 1 < taps
                            ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k + 1] + i))
                            : zero;
      // Within each 128-bit half as in the SSE2 form: s0..s3 hold values 0-3, 4-7, 8-11,
      // 12-15 of the low half and 16-19 ... 28-31 of the high half.
      const __m256i lo = _mm256_unpacklo_epi8(a, b);
      const __m256i hi = _mm256_unpackhi_epi8(a, b);
      s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), w));
      s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), w));
      s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), w));
      s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), w));
    }
    // [0-7 | 16-23] and [8-15 | 24-31], then put the halves in order.
    const __m256i m0 = _mm256_packs_epi32(_mm256_srai_epi32(s0, kVerticalShift),
                                          _mm256_srai_epi32(s1, kVerticalShift));
    const __m256i m1 = _mm256_packs_epi32(_mm256_srai_epi32(s2, kVerticalShift),
                                          _mm256_srai_epi32(s3, kVerticalShift));
    // 0x20 joins the low halves of m0 and m1, values 0 to 15; 0x31 below joins the high halves,
    // values 16 to 31. Stored without this, values 8 to 15 and 16 to 23 would change places.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(mid + i), _mm256_permute2x128_si256(m0, m1, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(mid + i + 16),
                        _mm256_permute2x128_si256(m0, m1, 0x31));
  }
  // Up to 31 values remain: of 100, the loop does 96 and leaves 4.
  VerticalPassPlain(rows, weights, taps, i, count, mid);
}

}  // namespace quintaro

#endif
