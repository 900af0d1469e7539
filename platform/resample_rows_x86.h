#pragma once
// Vector forms of the vertical resampling pass for x86 (internal to resample_rows.cpp).
// They give exactly the values of VerticalPassPlain.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define QUINTARO_X86_KERNELS 1
#else
#define QUINTARO_X86_KERNELS 0
#endif

namespace quintaro {

inline constexpr int kVerticalShift = 8;  // 14 weight bits - 6 fraction bits of mid
inline constexpr std::int32_t kVerticalRounding = 1 << (kVerticalShift - 1);

// mid[i] for begin <= i < end.
void VerticalPassPlain(const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                       std::size_t begin, std::size_t end, std::int16_t* mid);

#if QUINTARO_X86_KERNELS
void VerticalPassSse2(const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                      std::size_t count, std::int16_t* mid);
void VerticalPassAvx2(const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                      std::size_t count, std::int16_t* mid);
#endif

}  // namespace quintaro
