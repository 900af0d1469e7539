#pragma once
// Vector forms of the resampling row passes for x86 (internal to resample_rows.cpp).
// They give exactly the values of the plain forms there.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/resample_taps.h"

#if defined(__x86_64__) || defined(__i386__)
#define QUINTARO_X86_KERNELS 1
#else
#define QUINTARO_X86_KERNELS 0
#endif

namespace quintaro {

inline constexpr int kVerticalShift = 8;  // 14 weight bits - 6 fraction bits of mid
inline constexpr std::int32_t kVerticalRounding = 1 << (kVerticalShift - 1);
inline constexpr int kHorizontalShift = 20;  // 14 weight bits + 6 fraction bits of mid

// A horizontal sum to a byte: rounded half to even (a remainder of exactly one half goes
// up only from an odd value), clamped to 0..255.
inline std::uint8_t HorizontalSumToByte(std::int32_t sum) {
  const std::int32_t v =
      (sum + (1 << (kHorizontalShift - 1)) - 1 + ((sum >> kHorizontalShift) & 1)) >>
      kHorizontalShift;
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// mid[i] for begin <= i < end.
void VerticalPassPlain(const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                       std::size_t begin, std::size_t end, std::int16_t* mid);

#if QUINTARO_X86_KERNELS
void VerticalPassSse2(const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                      std::size_t count, std::int16_t* mid);
void VerticalPassAvx2(const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                      std::size_t count, std::int16_t* mid);
// Tables with a multiple of 8 taps.
void HorizontalPassSse2(const std::int16_t* const* planes, const AxisTaps& table, int channels,
                        std::uint8_t* out);
void HorizontalPassAvx2(const std::int16_t* const* planes, const AxisTaps& table, int channels,
                        std::uint8_t* out);
#endif

}  // namespace quintaro
