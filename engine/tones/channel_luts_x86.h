#pragma once
// Vector form of the per-channel table look-up for x86 with AVX-512 VBMI (internal to
// basic_tones.cpp). It gives exactly the bytes of the plain form.

#include <cstddef>
#include <cstdint>

#include "engine/tones/basic_tones.h"

#if defined(__x86_64__)
#define QUINTARO_LUT_VBMI 1
#else
#define QUINTARO_LUT_VBMI 0
#endif

namespace quintaro {

#if QUINTARO_LUT_VBMI
bool LutVbmiAvailable();
// Maps whole 64-byte blocks of the packed blue, green, red stream (the first byte is a
// blue one) and returns how many pixels it mapped; the caller maps the rest. `copy`, when
// not null, receives the same bytes as `target`.
std::size_t MapPixelsVbmi(const std::uint8_t* source, std::uint8_t* target, std::uint8_t* copy,
                          std::size_t pixels, const ChannelLuts& luts);
#endif

}  // namespace quintaro
