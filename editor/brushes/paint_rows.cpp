// Built with -ffp-contract=off: a multiply and an add fused into one rounding would give the
// vector form other bytes than the plain one.
#include "editor/brushes/paint_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
// GCC 12's AVX-512 intrinsics start their results from an "undefined" vector, which its
// flow analysis reports as uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "editor/brushes/mirrored_row.h"

namespace quintaro {

namespace {

// Rounds half to even for |v| < 2^51: adding and taking away 1.5 x 2^52 leaves the value
// rounded in the default rounding mode (without fast-math the two steps are kept).
constexpr double kRoundShift = 6755399441055744.0;
// 2.5 gives 2 and 3.5 gives 4. The vector loops take the same two steps, so ties fall the same way
// there.
inline double RoundInline(double v) { return (v + kRoundShift) - kRoundShift; }

// 1 - sqrt(C / 255): how much a lower-flow dab still adds to a pixel at C.
const std::array<double, 256>& FlowRoom() {
  // Built on the first call and kept for the whole run, so the pointer that MakePaintTerms takes
  // from it stays valid.
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    // An empty pixel has room 1, one at 64 about 0.5, and a full one 0, so repeated dabs add less
    // and less.
    for (int c = 0; c < 256; ++c) t[c] = 1 - std::sqrt(c / 255.0);
    return t;
  }();
  return table;
}

// The fall is 400 at the centre and drops by q for each pixel of distance. With q = 4, dx = 3 and
// dy2 = 16 the distance is 5 and the fall 380. Nothing is clamped here: the paint loops cap the
// part above 255, which makes the flat middle of the dab.
void FallPixels(double* fall, int first, int count, double dy2, double q) {
  for (int i = 0; i < count; ++i) {
    const double dx = first + i;
    fall[i] = 400 - std::sqrt(dx * dx + dy2) * q;
  }
}

// Each way of painting is its own loop, so no pixel asks which way it is.
template <bool kEdgeSensitive, bool kLowerFlow, TColourRange kRange>
void PaintPixels(std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright, const double* fall,
                 int count, const TPaintTerms& p) {
  // The terms in locals: the mask's byte stores could otherwise alias them.
  const int refHue = p.refHue, refBrightness = p.refBrightness;
  const double w = p.w, k = p.k;
  const double* weight = p.weight;
  const double* room = p.room;
  for (int i = 0; i < count; ++i) {
    // A skipped pixel keeps its value, as the blend at the end of the vector loops does for its
    // lane.
    if (!PassesColourTest(kRange, hue[i])) continue;
    const double f = fall[i];
    const double u = weight[bright[i]];
    const int c = m[i];
    double n;
    if constexpr (kEdgeSensitive) {
      // A hue 30 or more away gets E = 0, which leaves the pixel as it is (no branch).
      const int dh = std::abs(refHue - hue[i]);
      const int hueRoom = dh < 30 ? 30 - dh : 0;
      // About 1 for a matching colour; a hue 15 away with equal brightness gives about 0.5. The
      // brightness room is not clamped: a difference of 40 makes it -10, and with a positive fall
      // n then drops to c or below, so the pixel stays. The order of the factors is repeated in
      // the vector loops, since another order could round differently.
      const double e = hueRoom * 0.03333333 * (30 - std::abs(refBrightness - bright[i])) * 0.03333333;
      // Lower flow adds to what the pixel holds, up to 255 * w. Full flow works out a target
      // without looking at c: in the plain brush below, w = 0.5, f = 300 and u = 1 give 127.5,
      // rounded to 128, so a pixel at 100 becomes 128 and one at 200 stays.
      n = kLowerFlow ? std::min(c + u * k * f * e * w, 255 * w) : std::min(f * e, 255.0) * w * u;
    } else {
      // The lower-flow limit also shrinks with the fall: at w = 1 and f = 128 repeated dabs stop
      // near 127.5, so the soft edge of the dab survives any number of them.
      n = kLowerFlow ? std::min(c + u * room[c] * k * w * f, 255 * w * std::min(1.0, f / 256))
                     : std::min(f, 255.0) * w * u;
    }
    // round(n) > c exactly when n > c and the rounded value is above c.
    const int v = static_cast<int>(std::min(255.0, RoundInline(n)));
    // Painting never lowers a pixel. This also takes care of a negative v, which is why only the
    // upper end is clamped above.
    m[i] = static_cast<std::uint8_t>(v > c ? v : c);
  }
}

#if defined(__x86_64__)
// The processor is asked once; later calls read the stored answer.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The target attribute lets this one function use AVX2 whatever the rest is built for, so it may
// be called only after HasAvx2 says yes. It returns how many values it wrote, and the caller
// finishes the row.
__attribute__((target("avx2"))) int FallAvx2(double* fall, int first, int count, double dy2, double q) {
  const __m256d steps = _mm256_setr_pd(0, 1, 2, 3), four = _mm256_set1_pd(4);
  const __m256d dy2s = _mm256_set1_pd(dy2), qs = _mm256_set1_pd(q), base = _mm256_set1_pd(400);
  __m256d dx = _mm256_add_pd(_mm256_set1_pd(first), steps);
  int i = 0;
  // Whole blocks only: a count of 10 writes 8 and returns 8. Stepping dx by 4 is exact for whole
  // numbers in doubles, so it doesn't drift from first + i.
  for (; i + 4 <= count; i += 4, dx = _mm256_add_pd(dx, four)) {
    const __m256d d = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), dy2s));
    _mm256_storeu_pd(fall + i, _mm256_sub_pd(base, _mm256_mul_pd(d, qs)));
  }
  return i;
}

__attribute__((target("avx2"))) inline __m128i FourBytes(const std::uint8_t* p) {
  // memcpy reads exactly four bytes, whatever their alignment, so the last block doesn't read past
  // the row.
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(v));
}

// table[index] in four lanes (the masked form: it starts from a defined vector).
__attribute__((target("avx2"))) inline __m256d Gather(const double* table, __m128i index) {
  // Four loads: the gather instruction is slower than them on some processors.
  return _mm256_setr_pd(table[_mm_cvtsi128_si32(index)], table[_mm_extract_epi32(index, 1)],
                        table[_mm_extract_epi32(index, 2)], table[_mm_extract_epi32(index, 3)]);
}

// Four pixels at a time in doubles: the plain loop's operations lane by lane, the tables read
// by gathers; a pixel that fails the colour test keeps its value. Returns the pixels done.
template <bool kEdgeSensitive, bool kLowerFlow, TColourRange kRange, bool kUnitWeight>
__attribute__((target("avx2"))) int PaintAvx2(std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright,
                                              const double* fall, int count, const TPaintTerms& p) {
  const __m256d w = _mm256_set1_pd(p.w), k = _mm256_set1_pd(p.k), cap = _mm256_set1_pd(255 * p.w);
  // 1 / 256 is a power of two, so multiplying by it gives exactly the plain loop's f / 256.
  const __m256d top = _mm256_set1_pd(255.0), one = _mm256_set1_pd(1.0), perStep = _mm256_set1_pd(1.0 / 256);
  const __m256d third = _mm256_set1_pd(0.03333333), shift = _mm256_set1_pd(kRoundShift);
  const __m128i refHue = _mm_set1_epi32(p.refHue), refBrightness = _mm_set1_epi32(p.refBrightness);
  const __m128i thirty = _mm_set1_epi32(30), zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i c32 = FourBytes(m + i), b32 = FourBytes(bright + i);
    // Eight bytes are read, which is four 16-bit hues.
    const __m128i h32 = _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(hue + i)));
    const __m256d c = _mm256_cvtepi32_pd(c32);
    const __m256d f = _mm256_loadu_pd(fall + i);
    // With every weight 1, u times anything is that thing: u is left out.
    const __m256d u = kUnitWeight ? one : Gather(p.weight, b32);
    __m256d n;
    if constexpr (kEdgeSensitive) {
      // The max with zero stands for the plain loop's dh < 30 test. The brightness room below is
      // left unclamped there as well.
      const __m128i hueRoom = _mm_max_epi32(_mm_sub_epi32(thirty, _mm_abs_epi32(_mm_sub_epi32(refHue, h32))), zero);
      const __m128i brightRoom = _mm_sub_epi32(thirty, _mm_abs_epi32(_mm_sub_epi32(refBrightness, b32)));
      const __m256d e = _mm256_mul_pd(
          _mm256_mul_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(hueRoom), third), _mm256_cvtepi32_pd(brightRoom)), third);
      if constexpr (kLowerFlow) {
        const __m256d uk = kUnitWeight ? k : _mm256_mul_pd(u, k);
        n = _mm256_min_pd(_mm256_add_pd(c, _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(uk, f), e), w)), cap);
      } else {
        n = _mm256_mul_pd(_mm256_min_pd(_mm256_mul_pd(f, e), top), w);
        if constexpr (!kUnitWeight) n = _mm256_mul_pd(n, u);
      }
    } else {
      if constexpr (kLowerFlow) {
        // With unit weights the table already holds room * k * w, multiplied in the plain loop's
        // order, which saves two multiplications per pixel. It is filled only in that case, so the
        // other branch must not read it.
        const __m256d step = kUnitWeight ? Gather(p.flowStep.data(), c32)
                                         : _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(u, Gather(p.room, c32)), k), w);
        const __m256d added = _mm256_mul_pd(step, f);
        n = _mm256_min_pd(_mm256_add_pd(c, added), _mm256_mul_pd(cap, _mm256_min_pd(_mm256_mul_pd(f, perStep), one)));
      } else {
        n = _mm256_mul_pd(_mm256_min_pd(f, top), w);
        if constexpr (!kUnitWeight) n = _mm256_mul_pd(n, u);
      }
    }
    const __m256d rounded = _mm256_min_pd(_mm256_sub_pd(_mm256_add_pd(n, shift), shift), top);
    // The value is already whole, so the truncating conversion loses nothing. The max keeps the
    // old value when it is higher, as the last line of the plain loop does.
    __m128i v = _mm_max_epi32(_mm256_cvttpd_epi32(rounded), c32);
    if constexpr (kRange != TColourRange::AllColors) {
      // Hue 30 still counts as skin and 31 does not. This has to agree with PassesColourTest,
      // which decides for the pixels left to the plain loop.
      const __m128i above = _mm_cmpgt_epi32(h32, thirty);  // not a skin colour
      // Flipping all the bits turns the mask round, so the other range fails exactly where this
      // one passes.
      const __m128i fails = kRange == TColourRange::SkinColors ? above : _mm_xor_si128(above, _mm_set1_epi32(-1));
      v = _mm_blendv_epi8(v, c32, fails);
    }
    // Every lane is within 0 to 255 by now, so the saturating packs change no value; the four
    // pixels end up in the lowest four bytes.
    const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(v, v), zero);
    const std::int32_t out = _mm_cvtsi128_si32(bytes);
    std::memcpy(m + i, &out, 4);
  }
  return i;
}
bool HasAvx512() {
  // Both are needed: the arithmetic is 512 bits wide, while the narrowing to bytes at the end
  // works on a 256-bit register, which is the vl part.
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
  return has;
}

// table[index] in eight lanes. The gather merges into its target, so the target is a fresh
// zero the compiler cannot see through: else it reuses a register still busy with the
// previous pixels, and every block waits for the one before it.
__attribute__((target("avx512f,avx512vl"))) inline __m512d Gather8(const double* table, __m256i index) {
  __m512d fresh = _mm512_setzero_pd();
  asm volatile("" : "+v"(fresh));
  // The mask 0xFF loads all eight lanes, so none of the zeros remains in the result. The scale 8
  // is the size of a double in bytes.
  return _mm512_mask_i32gather_pd(fresh, 0xFF, index, table, 8);
}

// The four-lane form's operations on eight lanes. Returns the pixels done.
template <bool kEdgeSensitive, bool kLowerFlow, TColourRange kRange, bool kUnitWeight>
__attribute__((target("avx512f,avx512vl"))) int PaintAvx512(std::uint8_t* m, const std::uint16_t* hue,
                                                            const std::uint8_t* bright, const double* fall,
                                                            int count, const TPaintTerms& p) {
  const __m512d w = _mm512_set1_pd(p.w), k = _mm512_set1_pd(p.k), cap = _mm512_set1_pd(255 * p.w);
  const __m512d top = _mm512_set1_pd(255.0), one = _mm512_set1_pd(1.0), perStep = _mm512_set1_pd(1.0 / 256);
  const __m512d third = _mm512_set1_pd(0.03333333), shift = _mm512_set1_pd(kRoundShift);
  const __m256i refHue = _mm256_set1_epi32(p.refHue), refBrightness = _mm256_set1_epi32(p.refBrightness);
  const __m256i thirty = _mm256_set1_epi32(30), zero = _mm256_setzero_si256();
  int i = 0;
  // Up to seven pixels are left over for the narrower loops.
  for (; i + 8 <= count; i += 8) {
    const __m256i c32 = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + i)));
    const __m256i b32 = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bright + i)));
    // Eight hues fill the whole 128-bit load, while the byte rows above need only half of one.
    const __m256i h32 = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hue + i)));
    const __m512d c = _mm512_cvtepi32_pd(c32);
    const __m512d f = _mm512_loadu_pd(fall + i);
    const __m512d u = kUnitWeight ? one : Gather8(p.weight, b32);
    __m512d n;
    if constexpr (kEdgeSensitive) {
      const __m256i hueRoom =
          _mm256_max_epi32(_mm256_sub_epi32(thirty, _mm256_abs_epi32(_mm256_sub_epi32(refHue, h32))), zero);
      const __m256i brightRoom = _mm256_sub_epi32(thirty, _mm256_abs_epi32(_mm256_sub_epi32(refBrightness, b32)));
      const __m512d e = _mm512_mul_pd(
          _mm512_mul_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(hueRoom), third), _mm512_cvtepi32_pd(brightRoom)), third);
      if constexpr (kLowerFlow) {
        const __m512d uk = kUnitWeight ? k : _mm512_mul_pd(u, k);
        n = _mm512_min_pd(_mm512_add_pd(c, _mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(uk, f), e), w)), cap);
      } else {
        n = _mm512_mul_pd(_mm512_min_pd(_mm512_mul_pd(f, e), top), w);
        if constexpr (!kUnitWeight) n = _mm512_mul_pd(n, u);
      }
    } else {
      if constexpr (kLowerFlow) {
        const __m512d step = kUnitWeight ? Gather8(p.flowStep.data(), c32)
                                         : _mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(u, Gather8(p.room, c32)), k), w);
        const __m512d added = _mm512_mul_pd(step, f);
        n = _mm512_min_pd(_mm512_add_pd(c, added), _mm512_mul_pd(cap, _mm512_min_pd(_mm512_mul_pd(f, perStep), one)));
      } else {
        n = _mm512_mul_pd(_mm512_min_pd(f, top), w);
        if constexpr (!kUnitWeight) n = _mm512_mul_pd(n, u);
      }
    }
    // Any change to the formulas or their order has to be made in all three loops, or a pixel's
    // value would depend on which of them reached it.
    const __m512d rounded = _mm512_min_pd(_mm512_sub_pd(_mm512_add_pd(n, shift), shift), top);
    __m256i v = _mm256_max_epi32(_mm512_cvttpd_epi32(rounded), c32);
    if constexpr (kRange != TColourRange::AllColors) {
      const __m256i above = _mm256_cmpgt_epi32(h32, thirty);  // not a skin colour
      const __m256i fails =
          kRange == TColourRange::SkinColors ? above : _mm256_xor_si256(above, _mm256_set1_epi32(-1));
      v = _mm256_blendv_epi8(v, c32, fails);
    }
    // Keeps the low byte of each lane, which is the whole value in 0 to 255, and writes just eight
    // bytes.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(m + i), _mm256_cvtepi32_epi8(v));
  }
  return i;
}
#endif

// Runs the widest loop first and hands the remainder down. With AVX-512 a count of 15 is split
// into 8, 4 and 3 pixels. The unit-weight flag becomes a template argument here, so the vector
// loops don't test it per pixel.
template <bool kEdgeSensitive, bool kLowerFlow, TColourRange kRange>
void PaintRowOf(std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright, const double* fall, int count,
                const TPaintTerms& p, bool vector) {
  int done = 0;
#if defined(__x86_64__)
  if (vector && HasAvx512())
    done = p.unitWeight ? PaintAvx512<kEdgeSensitive, kLowerFlow, kRange, true>(m, hue, bright, fall, count, p)
                        : PaintAvx512<kEdgeSensitive, kLowerFlow, kRange, false>(m, hue, bright, fall, count, p);
  if (vector && HasAvx2()) {
    // The four-lane loop goes on where the eight-lane one stopped; without AVX-512 done is still 0
    // and it gets the full row.
    const int rest = count - done;
    done += p.unitWeight
                ? PaintAvx2<kEdgeSensitive, kLowerFlow, kRange, true>(m + done, hue + done, bright + done, fall + done, rest, p)
                : PaintAvx2<kEdgeSensitive, kLowerFlow, kRange, false>(m + done, hue + done, bright + done, fall + done, rest, p);
  }
#else
  (void)vector;
#endif
  // Finishes the last pixels, or does the whole row when vector is false or the processor has
  // neither form.
  PaintPixels<kEdgeSensitive, kLowerFlow, kRange>(m + done, hue + done, bright + done, fall + done, count - done, p);
}

template <bool kEdgeSensitive, bool kLowerFlow>
void PaintRowIn(TColourRange range, std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright,
                const double* fall, int count, const TPaintTerms& p, bool vector) {
  switch (range) {
    case TColourRange::SkinColors:
      return PaintRowOf<kEdgeSensitive, kLowerFlow, TColourRange::SkinColors>(m, hue, bright, fall, count, p, vector);
    case TColourRange::ExceptSkinColors:
      return PaintRowOf<kEdgeSensitive, kLowerFlow, TColourRange::ExceptSkinColors>(m, hue, bright, fall, count, p,
                                                                                    vector);
    // Leaves the switch for the call below, so a value outside the three named ranges would also
    // be painted as all colours.
    case TColourRange::AllColors: break;
  }
  PaintRowOf<kEdgeSensitive, kLowerFlow, TColourRange::AllColors>(m, hue, bright, fall, count, p, vector);
}

// Turns the run-time way into template arguments once per row: two switches and three ranges make
// twelve loops of each kind.
void PaintRowWith(TPaintWay way, std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright,
                  const double* fall, int count, const TPaintTerms& p, bool vector) {
  if (way.EdgeSensitive) {
    if (way.LowerFlow) return PaintRowIn<true, true>(way.Colour, m, hue, bright, fall, count, p, vector);
    return PaintRowIn<true, false>(way.Colour, m, hue, bright, fall, count, p, vector);
  }
  if (way.LowerFlow) return PaintRowIn<false, true>(way.Colour, m, hue, bright, fall, count, p, vector);
  PaintRowIn<false, false>(way.Colour, m, hue, bright, fall, count, p, vector);
}

}  // namespace

// Gathers what stays the same for all pixels of a row. Strength 255 gives w = 1 and 51 gives 0.2.
TPaintTerms MakePaintTerms(int strength, double k, const TBrushColour& reference, const TToneTable& tones) {
  TPaintTerms p;
  p.w = strength / 255.0;
  p.k = k;
  p.refHue = reference.Hue;
  p.refBrightness = reference.Brightness;
  // Only the address is kept, so the tone table must outlive the terms made from it.
  p.weight = tones.Weight.data();
  p.room = FlowRoom().data();
  // Compared exactly: a weight merely close to 1 could still change a rounded byte, so it has to
  // take the multiplying loops.
  p.unitWeight = std::all_of(tones.Weight.begin(), tones.Weight.end(), [](double u) { return u == 1.0; });
  // Multiplied in the order the plain loop uses with u = 1, so the looked-up step has the same
  // bits as the one worked out there.
  if (p.unitWeight)
    for (int c = 0; c < 256; ++c) p.flowStep[c] = p.room[c] * p.k * p.w;
  return p;
}

// Straight from left to right, with neither mirroring nor vectors. FallRow gives the same values,
// since dx is squared and both sides of the centre agree.
void FallRowPlain(double* fall, int first, int count, double dy2, double q) { FallPixels(fall, first, count, dy2, q); }

// For first = -5 and count = 8 the centre is index 5: columns 0 to 2 are worked out at indices 5
// to 7, columns -5 to -3 have no mirror in the row and are worked out too, and indices 3 and 4 are
// copied from 7 and 6.
void FallRow(double* fall, int first, int count, double dy2, double q) {
  MirroredRow(
      first, count,
      [&](int index, int dx, int n) {
        // MirroredRow may call this twice for one row, so the count starts again for each piece.
        int done = 0;
#if defined(__x86_64__)
        if (HasAvx2()) done = FallAvx2(fall + index, dx, n, dy2, q);
#endif
        // Index and column move on together by what the vector loop did; a shift in only one of
        // them would put the falls on the wrong pixels.
        FallPixels(fall + index + done, dx + done, n - done, dy2, q);
      },
      [fall](int to, int from) { fall[to] = fall[from]; });
}

// Changes m in place; hue, bright and fall must hold count values for the same pixels, as one
// index runs through all four.
void PaintRow(TPaintWay way, std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright,
              const double* fall, int count, const TPaintTerms& p) {
  PaintRowWith(way, m, hue, bright, fall, count, p, true);
}

void PaintRowPlain(TPaintWay way, std::uint8_t* m, const std::uint16_t* hue, const std::uint8_t* bright,
                   const double* fall, int count, const TPaintTerms& p) {
  PaintRowWith(way, m, hue, bright, fall, count, p, false);
}

bool PaintRowHasVectorForm() {
#if defined(__x86_64__)
  // AVX2 alone decides the answer; the eight-lane loop is an extra step on processors that have
  // it.
  return HasAvx2();
#else
  return false;
#endif
}

}  // namespace quintaro
