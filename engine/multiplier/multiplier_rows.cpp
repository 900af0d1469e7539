#include "engine/multiplier/multiplier_rows.h"

#if defined(__x86_64__)
#include <immintrin.h>
// GCC 12's AVX-512 intrinsics start their results from an "undefined" vector, which its
// flow analysis reports as uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "platform/imageops/vector_kernels.h"

namespace quintaro {

namespace {

#if defined(__x86_64__)

// Factor of every channel of sixteen pixels, eight channels at a time: the channels of
// group j belong to pixels (8j + i) / 3 of the two factor vectors of those pixels.
alignas(64) constexpr std::int64_t kFactorOfChannel[6][8] = {
    {0, 0, 0, 1, 1, 1, 2, 2},     {2, 3, 3, 3, 4, 4, 4, 5},       {5, 5, 6, 6, 6, 7, 7, 7},
    {8, 8, 8, 9, 9, 9, 10, 10},   {10, 11, 11, 11, 12, 12, 12, 13}, {13, 13, 14, 14, 14, 15, 15, 15}};

// Factors of pixels x..x+7 of a step, clamped to 0..255: channel values are never negative and
// at most 255, so this clamps every product as the table does and keeps it far from overflow.
__attribute__((target("avx512f,avx512vl"), always_inline)) inline __m512d FactorsOf(
    const MultiplierRowStep& step, __m256i m) {
  __m512d f;
  if (step.linear) {
    // m * slope + offset, rounded after each operation as the scalar factor is (never fused).
    constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    f = _mm512_add_round_pd(
        _mm512_mul_round_pd(_mm512_cvtepi32_pd(m), _mm512_set1_pd(step.slope), kNearest),
        _mm512_set1_pd(step.offset), kNearest);
  } else {
    f = _mm512_i32gather_pd(m, step.factors, 8);
  }
  return _mm512_min_pd(_mm512_max_pd(f, _mm512_setzero_pd()), _mm512_set1_pd(255.0));
}

// Blocks x 16 pixels from x on; several blocks at once keep more independent work in flight.
template <int Blocks>
__attribute__((target("avx512f,avx512vl"), always_inline)) inline void ScaleBlocks(
    const std::uint8_t* source, std::uint8_t* out, int x, const MultiplierRowStep* steps,
    std::size_t stepCount, const __m512i* channelIndex) {
  constexpr int kGroups = 6 * Blocks;
  const __m512d hi = _mm512_set1_pd(255.0);
  const std::uint8_t* s = source + std::size_t(x) * 3;
  __m512d v[kGroups];
  for (int j = 0; j < kGroups; ++j)
    v[j] = _mm512_cvtepi32_pd(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 8 * j))));
  for (std::size_t k = 0; k < stepCount; ++k) {
    for (int b = 0; b < Blocks; ++b) {
      const __m512i m = _mm512_cvtepu8_epi32(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps[k].multiplier + x + 16 * b)));
      const __m512d first = FactorsOf(steps[k], _mm512_castsi512_si256(m));
      const __m512d second = FactorsOf(steps[k], _mm512_extracti64x4_epi64(m, 1));
      // The table's steps: multiply, clamp to 255, round half to even.
      for (int j = 0; j < 6; ++j) {
        const __m512d f = _mm512_permutex2var_pd(first, channelIndex[j], second);
        __m512d& c = v[6 * b + j];
        c = _mm512_roundscale_pd(_mm512_min_pd(_mm512_mul_pd(c, f), hi),
                                 _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
      }
    }
  }
  std::uint8_t* o = out + std::size_t(x) * 3;
  for (int j = 0; j < kGroups; ++j)
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 8 * j),
                     _mm256_cvtepi32_epi8(_mm512_cvtpd_epi32(v[j])));
}

__attribute__((target("avx512f,avx512vl"))) int ScaleColourAvx512(const std::uint8_t* source,
                                                                  std::uint8_t* out, int count,
                                                                  const MultiplierRowStep* steps,
                                                                  std::size_t stepCount) {
  __m512i channelIndex[6];
  for (int j = 0; j < 6; ++j) channelIndex[j] = _mm512_load_si512(kFactorOfChannel[j]);
  int x = 0;
  for (; x + 32 <= count; x += 32) ScaleBlocks<2>(source, out, x, steps, stepCount, channelIndex);
  if (x + 16 <= count) {
    ScaleBlocks<1>(source, out, x, steps, stepCount, channelIndex);
    x += 16;
  }
  return x;
}

using Kernel = int (*)(const std::uint8_t*, std::uint8_t*, int, const MultiplierRowStep*, std::size_t);

Kernel CpuKernel() {
  static const Kernel kernel =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") ? &ScaleColourAvx512 : nullptr;
  return kernel;
}

#endif

}  // namespace

int ScaleColourPixelsVector(const std::uint8_t* source, std::uint8_t* out, int count,
                            const MultiplierRowStep* steps, std::size_t stepCount) {
#if defined(__x86_64__)
  const Kernel kernel = CpuKernel();
  if (kernel != nullptr && VectorKernelsEnabled()) return kernel(source, out, count, steps, stepCount);
#endif
  return 0;
}

}  // namespace quintaro
