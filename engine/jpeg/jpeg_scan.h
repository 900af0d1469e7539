#pragma once
// The entropy-coded part of a scan: Huffman decoding of each block, inverse DCT into the
// component planes of the MCU, colour conversion into the picture. One restart interval
// per call. Written once over the vector type (jpeg_vec.h) and built for both.

#include <cstdint>

#include "engine/jpeg/jpeg_huffman.h"
#include "engine/jpeg/jpeg_vec.h"
#include "platform/bitmap.h"

namespace quintaro::jpeg {

// Largest MCU side: factors up to 4, times 8.
inline constexpr int kMaxMcuSide = 32;

// Natural (row-major) position of zigzag index k; indices past 63 (a run that overshoots
// the block) land on 63.
inline constexpr std::uint8_t kZigzagToNatural[80] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33,
    40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36,
    29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54,
    47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

enum class IntervalResult { Done, DataEnded, BadData };

struct ScanComponent {
  const HuffmanTable* dc = nullptr;
  const HuffmanTable* ac = nullptr;
  alignas(16) float quant[64] = {};  // natural order, dequantisation times IDCT prescale
  int blocks_h = 1, blocks_v = 1;     // blocks per MCU
  int upsample_h = 1, upsample_v = 1;  // 1, or 2 for half resolution
  std::int32_t predictor = 0;
  alignas(16) float plane[kMaxMcuSide * kMaxMcuSide] = {};  // the MCU's samples, centred on 0
};

struct Scan {
  ScanComponent components[3];
  int component_count = 0;
  int mcu_width = 8, mcu_height = 8;  // pixels; also the plane stride
  int mcus_per_row = 0;
  std::int64_t mcu_count = 0;
  std::int64_t next_mcu = 0;
  int restart_interval = 0;  // MCUs, 0 for none
  bool twelve_bit = false;
  float sample_offset = 128.0f;
  Bitmap* picture = nullptr;
  // One row of MCUs in output pixels: MCUs are written here in place and whole picture
  // rows copied out once the MCU row is complete, so the picture is written row by row.
  PixelBuffer strip;
  std::size_t strip_stride = 0;  // bytes: all MCUs of a row plus the writers' slack
  BitReader reader;
  alignas(16) float coefficients[64] = {};  // always zero between blocks
};

inline std::size_t StripStride(int mcus_per_row, int mcu_width) {
  return static_cast<std::size_t>(mcus_per_row) * mcu_width * 3 + kRowWriteSlack;
}

using IntervalDecoder = IntervalResult (*)(Scan& scan);

// The same bytes either way; the vector one exists only where the processor has SSE2.
IntervalResult DecodeIntervalPortable(Scan& scan);
IntervalResult DecodeIntervalSse2(Scan& scan);
bool HaveSse2();

}  // namespace quintaro::jpeg
