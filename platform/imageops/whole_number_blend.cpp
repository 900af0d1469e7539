/*
 * Blends rows of bytes for five separable modes in whole-number arithmetic. A mode is first mapped
 * to a form; a row then goes through the AVX2 loops in blocks of sixteen or eight, and the scalar
 * byte function finishes the rest, or does the whole row when the vector forms are off. Both paths
 * must give the same bytes, so a change to a form's formula has to be made in Numerator,
 * Numerators16 and Differences32 alike.
 */
#include "platform/imageops/whole_number_blend.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/imageops/blend_modes.h"
#include "platform/imageops/vector_kernels.h"

namespace quintaro {

WholeNumberBlend WholeNumberBlendOf(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal: return WholeNumberBlend::Normal;
    case BlendMode::Multiply: return WholeNumberBlend::Multiply;
    case BlendMode::Screen: return WholeNumberBlend::Screen;
    case BlendMode::Overlay: return WholeNumberBlend::Overlay;
    case BlendMode::HardLight: return WholeNumberBlend::HardLight;
    default: return WholeNumberBlend::None;
  }
}

namespace {

// 255 * f(b, u): the blend's numerator over 255.
int Numerator(WholeNumberBlend form, int b, int u) {
  switch (form) {
    case WholeNumberBlend::Normal: return 255 * u;
    case WholeNumberBlend::Multiply: return b * u;
    case WholeNumberBlend::Screen: return 65025 - (255 - b) * (255 - u);
    // Overlay picks its branch by the byte below, hard light by the one above. For overlay, b =
    // 100 and u = 200 give 40000, which is 157 after rounding; b = 200 and u = 100 give 65025 - 2
    // * 55 * 155 = 47975, which is 188.
    case WholeNumberBlend::Overlay: return b < 128 ? 2 * b * u : 65025 - 2 * (255 - b) * (255 - u);
    case WholeNumberBlend::HardLight: return u < 128 ? 2 * b * u : 65025 - 2 * (255 - b) * (255 - u);
    case WholeNumberBlend::None: break;
  }
  // None keeps the byte below: 255 b (255 - t) + 255 b t is 65025 b, which divides back to b.
  return 255 * b;
}

#if defined(__x86_64__)

// The numerators of sixteen (or eight) pairs held in 16-bit (or 32-bit) lanes. The products of
// the branch a lane does not take may wrap; they are thrown away.
template <WholeNumberBlend form>
__attribute__((target("avx2"))) inline __m256i Numerators16(__m256i b, __m256i u) {
  // 65025 does not fit a signed short, but the cast keeps its bits, and the lanes are used as
  // unsigned 16-bit values.
  const __m256i full = _mm256_set1_epi16(255), top = _mm256_set1_epi16(static_cast<short>(65025));
  if constexpr (form == WholeNumberBlend::Normal) return _mm256_mullo_epi16(u, full);
  if constexpr (form == WholeNumberBlend::Multiply) return _mm256_mullo_epi16(b, u);
  const __m256i inverse = _mm256_mullo_epi16(_mm256_sub_epi16(full, b), _mm256_sub_epi16(full, u));
  if constexpr (form == WholeNumberBlend::Screen) return _mm256_sub_epi16(top, inverse);
  // In the branch a lane does take, the doubled product fits: one factor is at most 127, and 2 *
  // 127 * 255 = 64770.
  const __m256i dark = _mm256_slli_epi16(_mm256_mullo_epi16(b, u), 1);
  const __m256i light = _mm256_sub_epi16(top, _mm256_slli_epi16(inverse, 1));
  const __m256i half = _mm256_set1_epi16(128);
  const __m256i useDark = _mm256_cmpgt_epi16(half, form == WholeNumberBlend::Overlay ? b : u);
  return _mm256_blendv_epi8(light, dark, useDark);
}

// 255 (f(b, u) - b) = F - 255 b of eight pairs in 32-bit lanes: a product of a factor of
// 0..255 and one of -255..255 for every form.
template <WholeNumberBlend form>
__attribute__((target("avx2"))) inline __m256i Differences32(__m256i b, __m256i u) {
  const __m256i full = _mm256_set1_epi32(255);
  if constexpr (form == WholeNumberBlend::Normal) {
    const __m256i d = _mm256_sub_epi32(u, b);
    // 256 d - d is 255 d without a multiplication.
    return _mm256_sub_epi32(_mm256_slli_epi32(d, 8), d);
  }
  if constexpr (form == WholeNumberBlend::Multiply)
    return _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_mullo_epi32(b, _mm256_sub_epi32(full, u)));
  // 65025 - (255 - b)(255 - u) - 255 b shortens to (255 - b) u.
  if constexpr (form == WholeNumberBlend::Screen) return _mm256_mullo_epi32(_mm256_sub_epi32(full, b), u);
  // Overlay and hard light: b or 255 - b (the one below 128 for overlay) times 2u - 255.
  const __m256i towards = _mm256_sub_epi32(_mm256_add_epi32(u, u), full);
  const __m256i inverse = _mm256_sub_epi32(full, b);
  // The minimum picks the branch without a mask: b = 127 meets 128 and stays b, b = 128 meets 127
  // and becomes 255 - b, the same switch point as in Numerator.
  if constexpr (form == WholeNumberBlend::Overlay) return _mm256_mullo_epi32(_mm256_min_epi32(b, inverse), towards);
  const __m256i dark = _mm256_cmpgt_epi32(_mm256_set1_epi32(128), u);
  return _mm256_mullo_epi32(_mm256_blendv_epi8(inverse, b, dark), towards);
}

// At transparency 255 the byte is round(F / 255) = (F + 127) / 255, and x / 255 is
// ((x + 1) + ((x + 1) >> 8)) >> 8 for x below 65153: all in 16 bits.
template <WholeNumberBlend form>
__attribute__((target("avx2"))) std::size_t OpaqueAvx2(const std::uint8_t* above, std::uint8_t* below,
                                                       std::size_t count) {
  // 127 for rounding plus the 1 of the division formula. F = 40000 gives x = 40128, then (40128 +
  // 156) >> 8 = 157. The largest sum, 65153 + 254, still fits in 16 bits.
  const __m256i bias = _mm256_set1_epi16(128);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(below + i)));
    const __m256i u = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i)));
    const __m256i x = _mm256_add_epi16(Numerators16<form>(b, u), bias);
    const __m256i q = _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
    // The pack works within each 128-bit half, leaving the sixteen results in quadwords 0 and 2;
    // 0x08 brings these together in the low half.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(q, q), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(below + i), _mm256_castsi256_si128(packed));
  }
  return i;
}

// Otherwise the byte is (65025 b + t (F - 255 b) + 32512) / 65025, whose numerator stays below
// 2^24, where single floats divide it exactly (kBlendInverse).
template <WholeNumberBlend form>
__attribute__((target("avx2"))) std::size_t TranslucentAvx2(int transparency, const std::uint8_t* above,
                                                            std::uint8_t* below, std::size_t count) {
  const __m256i t = _mm256_set1_epi32(transparency), square = _mm256_set1_epi32(kBlendWhole);
  const __m256i half = _mm256_set1_epi32(kBlendWhole / 2);
  const __m256 inverse = _mm256_set1_ps(kBlendInverse);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i b = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(below + i)));
    const __m256i u = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(above + i)));
    // The scalar numerator regrouped. Normal with b = 100, u = 200 and t = 128 gives 6502500 +
    // 25500 * 128 + 32512 = 9799012, and dividing by 65025 gives 150.
    const __m256i n = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(b, square), _mm256_mullo_epi32(Differences32<form>(b, u), t)), half);
    // The conversion must truncate, since the half for rounding is already in n.
    const __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(n), inverse));
    // Packing the two halves as separate 128-bit operands keeps the pixels in order, so no
    // permutation is needed.
    const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(below + i), _mm_packus_epi16(words, words));
  }
  return i;
}

template <WholeNumberBlend form>
std::size_t BlendAvx2(int transparency, const std::uint8_t* above, std::uint8_t* below, std::size_t count) {
  return transparency == 255 ? OpaqueAvx2<form>(above, below, count)
                             : TranslucentAvx2<form>(transparency, above, below, count);
}

// Turns the run-time form into a template argument, so the inner loops do not branch on it.
// Returns how many bytes were done; 0 leaves the whole row to the caller.
std::size_t VectorBlend(WholeNumberBlend form, int transparency, const std::uint8_t* above, std::uint8_t* below,
                        std::size_t count) {
  switch (form) {
    case WholeNumberBlend::Normal: return BlendAvx2<WholeNumberBlend::Normal>(transparency, above, below, count);
    case WholeNumberBlend::Multiply: return BlendAvx2<WholeNumberBlend::Multiply>(transparency, above, below, count);
    case WholeNumberBlend::Screen: return BlendAvx2<WholeNumberBlend::Screen>(transparency, above, below, count);
    case WholeNumberBlend::Overlay: return BlendAvx2<WholeNumberBlend::Overlay>(transparency, above, below, count);
    case WholeNumberBlend::HardLight:
      return BlendAvx2<WholeNumberBlend::HardLight>(transparency, above, below, count);
    case WholeNumberBlend::None: break;
  }
  return 0;
}

#endif

}  // namespace

std::uint8_t BlendByteInWholeNumbers(WholeNumberBlend form, int transparency, int below, int above) {
  // With transparency in 0..255 the two weights add up to 255, so n is at most 65025 * 255; with
  // the half added it stays below the 2^24 that DivideByBlendWhole needs.
  const int n = 255 * below * (255 - transparency) + Numerator(form, below, above) * transparency;
  return DivideByBlendWhole(static_cast<std::uint32_t>(n + kBlendWhole / 2));
}

void BlendBytesInWholeNumbers(WholeNumberBlend form, int transparency, const std::uint8_t* above,
                              std::uint8_t* below, std::size_t count) {
  std::size_t i = 0;
#if defined(__x86_64__)
  // The AVX2 functions may run only behind this check, as a processor without AVX2 cannot execute
  // them.
  if (VectorKernelsEnabled()) i = VectorBlend(form, transparency, above, below, count);
#endif
  // Takes over where the vector loop stopped: of 30 bytes, 14 remain at transparency 255 and 6 at
  // any other.
  for (; i < count; ++i) below[i] = BlendByteInWholeNumbers(form, transparency, below[i], above[i]);
}

}  // namespace quintaro
