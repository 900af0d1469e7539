/*
 * Holds the portable row loops of the resampler and chooses between them and the x86 forms. For a
 * filtered row the caller runs VerticalPass into 16-bit values, then either SplitChannels and
 * HorizontalPass, or HorizontalPassInterleaved when there are few taps; NearestPass works alone on
 * bytes. The public functions turn the channel count into a template argument, so the inner loops
 * have a fixed number of steps per pixel. Apart from the remembered choice of the best kernels
 * there is no shared state, so rows can be made on several threads at once.
 */
#include "platform/resample_rows.h"

#include <algorithm>

#include "platform/resample_rows_x86.h"

namespace quintaro {

namespace {

// Output pixels are done in stretches: their sums first, then all of them into bytes.
constexpr int kSumStretch = 256;

// Rounds half to even (a remainder of exactly one half goes up only from an odd value)
// and clamps to 0..255; branch-free, so whole stretches of sums go by in vector form.
inline __attribute__((always_inline)) void SumsToBytes(const std::int32_t* sums, int count,
                                                      std::uint8_t* out) {
  for (int i = 0; i < count; ++i) out[i] = HorizontalSumToByte(sums[i]);
}

// Sums one output pixel at a time, channel by channel. All channels share the start position and
// weights of the pixel; only the plane differs.
template <int C>
void HorizontalPlainOf(const std::int16_t* const* planes, const AxisTaps& table,
                       std::uint8_t* out) {
  const int taps = table.taps;
  const int target = static_cast<int>(table.first.size());
  for (int x = 0; x < target; ++x, out += C) {
    const std::int16_t* w = table.Weights(x);
    for (int c = 0; c < C; ++c) {
      const std::int16_t* p = planes[c] + table.first[x];
      std::int32_t sum = 0;
      for (int k = 0; k < taps; ++k) sum += static_cast<std::int32_t>(w[k]) * p[k];
      out[c] = HorizontalSumToByte(sum);
    }
  }
}

// Must be inlined: the body is then compiled once for the plain wrapper and once with AVX2 for the
// other, whereas an ordinary call would run baseline code from both.
template <int C>
inline __attribute__((always_inline)) void HorizontalInterleavedOf(const std::int16_t* mid,
                                                                   const AxisTaps& table,
                                                                   std::uint8_t* out) {
  const int taps = table.taps;
  const int target = static_cast<int>(table.first.size());
  std::int32_t sums[kSumStretch * C];
  for (int x0 = 0; x0 < target; x0 += kSumStretch) {
    // The last stretch may be shorter: 600 pixels are done as 256, 256 and 88.
    const int n = std::min(kSumStretch, target - x0);
    const std::int16_t* w = table.Weights(x0);
    for (int i = 0; i < n; ++i, w += taps) {
      // Table positions count pixels, while the values are interleaved: position 10 with 3
      // channels is value 30.
      const std::int16_t* p = mid + static_cast<std::size_t>(table.first[x0 + i]) * C;
      std::int32_t sum[C] = {};
      for (int k = 0; k < taps; ++k, p += C)
        for (int c = 0; c < C; ++c) sum[c] += static_cast<std::int32_t>(w[k]) * p[c];
      for (int c = 0; c < C; ++c) sums[i * C + c] = sum[c];
    }
    SumsToBytes(sums, n * C, out + static_cast<std::size_t>(x0) * C);
  }
}

template <int C>
void InterleavedPlainOf(const std::int16_t* mid, const AxisTaps& table, std::uint8_t* out) {
  HorizontalInterleavedOf<C>(mid, table, out);
}

#if QUINTARO_X86_KERNELS
// The same loop, vectorised by the compiler for AVX2.
template <int C>
__attribute__((target("avx2"))) void InterleavedAvx2Of(const std::int16_t* mid,
                                                       const AxisTaps& table, std::uint8_t* out) {
  HorizontalInterleavedOf<C>(mid, table, out);
}
#endif

// Copies whole pixels by index; indices may repeat when enlarging or skip pixels when shrinking.
template <int C>
void NearestPassOf(const std::uint8_t* in, const int* index, int count, std::uint8_t* out) {
  for (int x = 0; x < count; ++x, out += C) {
    const std::uint8_t* p = in + static_cast<std::size_t>(index[x]) * C;
    for (int c = 0; c < C; ++c) out[c] = p[c];
  }
}

}  // namespace

// Works on the values from begin up to, not including, end. The vector forms call it for the
// remainder that does not fill a register, so its rounding must stay identical to theirs.
void VerticalPassPlain(const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                       std::size_t begin, std::size_t end, std::int16_t* mid) {
  // Short stretches keep the sums in the first-level cache while every tap row goes by.
  constexpr std::size_t kStretch = 256;
  std::int32_t sum[kStretch];
  for (std::size_t x0 = begin; x0 < end; x0 += kStretch) {
    const std::size_t n = std::min(kStretch, end - x0);
    // Starting from the rounding term saves adding it at the end.
    for (std::size_t i = 0; i < n; ++i) sum[i] = kVerticalRounding;
    for (int k = 0; k < taps; ++k) {
      const std::int32_t w = weights[k];
      const std::uint8_t* row = rows[k] + x0;
      for (std::size_t i = 0; i < n; ++i) sum[i] += w * row[i];
    }
    // With weights adding up to 2^14, a flat source of 200 gives (200 * 16384 + 128) >> 8 = 12800,
    // which is 200 * 64. Negative weights can make a sum negative, so the type must stay signed.
    for (std::size_t i = 0; i < n; ++i)
      mid[x0 + i] = static_cast<std::int16_t>(sum[i] >> kVerticalShift);
  }
}

// Where the x86 kernels are built in, SSE2 is taken as given and only AVX2 is asked of the
// processor at run time. Elsewhere the default branch turns down both vector forms.
bool RowKernelsSupported(RowKernels kernels) {
  switch (kernels) {
    case RowKernels::Plain:
      return true;
#if QUINTARO_X86_KERNELS
    case RowKernels::Sse2:
      return true;
    case RowKernels::Avx2:
      return __builtin_cpu_supports("avx2");
#else
    default:
      return false;
#endif
  }
  return false;
}

RowKernels BestRowKernels() {
  // Tried from widest to plainest and decided once; initialising a local static is thread-safe in
  // C++.
  static const RowKernels best = RowKernelsSupported(RowKernels::Avx2)   ? RowKernels::Avx2
                                 : RowKernelsSupported(RowKernels::Sse2) ? RowKernels::Sse2
                                                                         : RowKernels::Plain;
  return best;
}

// The kernels are not checked again here, so callers must pass a supported form. Without the x86
// kernels every choice ends in the plain loop.
void VerticalPass(const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                  std::size_t count, std::int16_t* mid, RowKernels kernels) {
#if QUINTARO_X86_KERNELS
  if (kernels == RowKernels::Avx2) return VerticalPassAvx2(rows, weights, taps, count, mid);
  if (kernels == RowKernels::Sse2) return VerticalPassSse2(rows, weights, taps, count, mid);
#endif
  VerticalPassPlain(rows, weights, taps, 0, count, mid);
}

// Writes exactly `pixels` values per plane and leaves the rest alone, which keeps the zero tail
// set up by the caller.
void SplitChannels(const std::int16_t* mid, int pixels, std::int16_t* const* planes) {
  std::int16_t* b = planes[0];
  std::int16_t* g = planes[1];
  std::int16_t* r = planes[2];
  for (int i = 0; i < pixels; ++i, mid += 3) {
    b[i] = mid[0];
    g[i] = mid[1];
    r[i] = mid[2];
  }
}

void HorizontalPass(const std::int16_t* const* planes, const AxisTaps& table, int channels,
                    std::uint8_t* out, RowKernels kernels) {
#if QUINTARO_X86_KERNELS
  if (kernels == RowKernels::Avx2) return HorizontalPassAvx2(planes, table, channels, out);
  if (kernels == RowKernels::Sse2) return HorizontalPassSse2(planes, table, channels, out);
#endif
  // Any channel count other than 3 is handled as 1.
  channels == 3 ? HorizontalPlainOf<3>(planes, table, out) : HorizontalPlainOf<1>(planes, table, out);
}

void HorizontalPassInterleaved(const std::int16_t* mid, const AxisTaps& table, int channels,
                               std::uint8_t* out, RowKernels kernels) {
#if QUINTARO_X86_KERNELS
  // There is no separate SSE2 form of this loop: Sse2 falls through to the plain one, with the
  // same bytes as result.
  if (kernels == RowKernels::Avx2)
    return channels == 3 ? InterleavedAvx2Of<3>(mid, table, out)
                         : InterleavedAvx2Of<1>(mid, table, out);
#endif
  channels == 3 ? InterleavedPlainOf<3>(mid, table, out) : InterleavedPlainOf<1>(mid, table, out);
}

void NearestPass(const std::uint8_t* in, const int* index, int count, int channels,
                 std::uint8_t* out) {
  if (channels == 3)
    NearestPassOf<3>(in, index, count, out);
  else
    NearestPassOf<1>(in, index, count, out);
}

}  // namespace quintaro
