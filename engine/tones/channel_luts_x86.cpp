/*
 * Looks up 64 bytes at a time in the three channel tables. Each block is looked up in all of them,
 * and masks then pick the result that fits each byte's channel. As 64 is not a multiple of 3, the
 * masks rotate through three phases from block to block. LutVbmiAvailable must have returned true
 * before MapPixelsVbmi is called, or the processor may meet instructions it lacks.
 */
#include "engine/tones/channel_luts_x86.h"

#if QUINTARO_LUT_VBMI

#include <immintrin.h>

namespace quintaro {

bool LutVbmiAvailable() {
  static const bool available = __builtin_cpu_supports("avx512f") &&
                                __builtin_cpu_supports("avx512bw") &&
                                __builtin_cpu_supports("avx512vbmi");
  return available;
}

namespace {

struct Table {
  __m512i q0, q1, q2, q3;  // entries 0..63, 64..127, 128..191, 192..255
};

// The target attribute enables these instructions for single functions, so the rest of the program
// needs no special compiler flags.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline Table LoadTable(const CurveTable& t) {
  return {_mm512_loadu_si512(t.data()), _mm512_loadu_si512(t.data() + 64),
          _mm512_loadu_si512(t.data() + 128), _mm512_loadu_si512(t.data() + 192)};
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i Look(const Table& t,
                                                                          __m512i index,
                                                                          __mmask64 high) {
  // The permute uses the low 7 bits of an index byte: bit 6 picks the register, the rest the
  // entry. Index 200 becomes 72, entry 8 of q3, which is 192 + 8 = 200; bit 7 (`high`) then
  // selects the upper half.
  const __m512i low = _mm512_permutex2var_epi8(t.q0, index, t.q1);
  const __m512i upper = _mm512_permutex2var_epi8(t.q2, index, t.q3);
  return _mm512_mask_blend_epi8(high, low, upper);
}

// Bit k is set when byte k of a block whose first byte has channel `phase` (0 blue, 1 green,
// 2 red) belongs to `channel`.
constexpr std::uint64_t ChannelMask(int phase, int channel) {
  std::uint64_t mask = 0;
  for (int k = 0; k < 64; ++k)
    if ((phase + k) % 3 == channel) mask |= std::uint64_t{1} << k;
  return mask;
}

}  // namespace

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) std::size_t MapPixelsVbmi(
    const std::uint8_t* source, std::uint8_t* target, std::uint8_t* copy, std::size_t pixels,
    const ChannelLuts& luts) {
  // Blue needs no masks: its look-up fills the block and green and red replace their own bytes.
  static constexpr std::uint64_t kGreen[3] = {ChannelMask(0, 1), ChannelMask(1, 1),
                                              ChannelMask(2, 1)};
  static constexpr std::uint64_t kRed[3] = {ChannelMask(0, 2), ChannelMask(1, 2),
                                            ChannelMask(2, 2)};
  const Table blue = LoadTable(luts.blue), green = LoadTable(luts.green), red = LoadTable(luts.red);
  // Whole groups of three blocks (64 pixels), so the stream ends on a pixel boundary.
  const std::size_t blocks = pixels / 64 * 3;
  int phase = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    const __m512i index = _mm512_loadu_si512(source + 64 * b);
    // The top bit of each byte, worked out once for the three look-ups.
    const __mmask64 high = _mm512_movepi8_mask(index);
    __m512i out = Look(blue, index, high);
    out = _mm512_mask_blend_epi8(kGreen[phase], out, Look(green, index, high));
    out = _mm512_mask_blend_epi8(kRed[phase], out, Look(red, index, high));
    // The block was loaded whole before this store, so mapping in place works.
    _mm512_storeu_si512(target + 64 * b, out);
    if (copy) _mm512_storeu_si512(copy + 64 * b, out);
    phase = phase == 2 ? 0 : phase + 1;  // 64 bytes move the channel on by one
  }
  return blocks / 3 * 64;
}

}  // namespace quintaro

#endif
