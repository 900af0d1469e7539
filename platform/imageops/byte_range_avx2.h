#pragma once
// ToByteRange (platform/numeric.h) of four doubles at once, for the AVX2 forms of the loops
// that compute in doubles: at most 0 (and NaN) gives 0, at least 255 gives 255, else rounded
// half to even (the default rounding, as ToByteRange's). The four results are 32-bit lanes.

#if defined(__x86_64__)
#include <immintrin.h>

namespace quintaro {

__attribute__((target("avx2"))) inline __m128i ToByteRangeFour(__m256d v) {
  return _mm256_cvtpd_epi32(_mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), _mm256_set1_pd(255.0)));
}

}  // namespace quintaro
#endif
