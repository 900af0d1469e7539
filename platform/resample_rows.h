#pragma once
// The per-row loops of the resamplers. Fixed point throughout, so every instruction set
// gives the same bytes. With the 14-bit weights w of resample_taps.h:
//   vertical:   mid = (sum of w * source + 2^7) >> 8   (16 bits with 6 fraction bits; >>
//               rounds toward minus infinity, so this rounds the exact sum half up)
//   horizontal: out = the exact sum of w * mid (20 fraction bits) rounded half to even,
//               clamped to 0..255
// Between the passes each channel gets a plane of its own, so the horizontal sums run
// over neighbouring values.

#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/resample.h"
#include "platform/resample_taps.h"

namespace quintaro {

inline constexpr int kMidFractionBits = 6;
// Horizontal tables for HorizontalPass have a multiple of this many taps.
inline constexpr int kHorizontalTapMultiple = 8;

// Horizontal tables of at most this many taps go to HorizontalPassInterleaved.
inline constexpr int kInterleavedTapLimit = 4;

// Forms of the loops: the plain C++ one and vector forms of it for x86 processors.
enum class RowKernels { Plain, Sse2, Avx2 };
bool RowKernelsSupported(RowKernels kernels);
RowKernels BestRowKernels();

// Resample (resample.h) with the given form of the loops (supported ones only); Resample
// takes the best. The tests run every form against the slow reference.
Bitmap ResampleWithKernels(const Bitmap& source, int width, int height, ResampleFilter filter,
                           RowKernels kernels, int threads = 0);

// mid[i] for i < count from the `taps` rows rows[k] (count bytes each) with weights[k].
void VerticalPass(const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                  std::size_t count, std::int16_t* mid, RowKernels kernels);

// The three channels of `pixels` interleaved values into three planes.
void SplitChannels(const std::int16_t* mid, int pixels, std::int16_t* const* planes);

// One output row of table.first.size() pixels of `channels` (1 or 3) interleaved bytes
// from one plane per channel. The table's taps are a multiple of kHorizontalTapMultiple
// and each plane is readable and zero up to index table.taps - 1.
void HorizontalPass(const std::int16_t* const* planes, const AxisTaps& table, int channels,
                    std::uint8_t* out, RowKernels kernels);

// The same for kernels of few taps (table.taps <= kInterleavedTapLimit, not rounded up):
// straight from the interleaved values of VerticalPass, without planes.
void HorizontalPassInterleaved(const std::int16_t* mid, const AxisTaps& table, int channels,
                               std::uint8_t* out, RowKernels kernels);

// out pixel x := in pixel index[x], for `count` pixels of `channels` (1 or 3) bytes.
void NearestPass(const std::uint8_t* in, const int* index, int count, int channels,
                 std::uint8_t* out);

}  // namespace quintaro
