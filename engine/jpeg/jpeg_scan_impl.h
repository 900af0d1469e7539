/*
 * Decodes one restart interval MCU by MCU: each block is Huffman-decoded into the shared
 * coefficient buffer, transformed into its component's plane, and the finished planes are
 * colour-converted into a strip that is copied to the picture once per MCU row. The DC predictors,
 * the bit reader and next_mcu live in Scan and carry on from call to call; nothing here resets the
 * predictors or realigns the reader, so that falls to the caller between intervals.
 */
#pragma once
// Body of the interval decoder, included by the two files that build it for a vector type.

#include <algorithm>
#include <cstring>

#include "engine/jpeg/jpeg_idct.h"
#include "engine/jpeg/jpeg_scan.h"

namespace quintaro::jpeg {
namespace {

// What a non-zero AC coefficient at a natural position asks of the inverse DCT:
// 1 within the top-left 4x4, 3 beyond it.
struct CoefficientReach {
  std::uint8_t reach[64];
  constexpr CoefficientReach() : reach() {
    // p / 8 is the row and p % 8 the column: 27 (row 3, column 3) gives 1, 28 (column 4) gives 3.
    // The values are ORed over a block, so a single 3 outweighs any number of 1s.
    for (int p = 0; p < 64; ++p) reach[p] = (p / 8 >= 4 || p % 8 >= 4) ? 3 : 1;
  }
};
constexpr CoefficientReach kReach;

// Huffman-decodes one block into `coef` (dequantised, prescaled). Returns false on a
// code the tables do not hold; `reach` gets 0 for a DC-only block, else 1 or 3 as above.
inline bool DecodeBlock(BitReader& reader, ScanComponent& c, float* coef, unsigned& reach) {
  reader.Fill();
  const int category = DecodeSymbol(reader, *c.dc);
  if (category < 0 || category > 16) return false;
  if (category != 0) {
    const std::int32_t diff = ExtendSign(reader.Take(category), category);
    // Added as unsigned so that corrupt data wraps around instead of overflowing a signed integer,
    // which is undefined.
    c.predictor = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.predictor) +
                                            static_cast<std::uint32_t>(diff));
  }
  coef[0] = static_cast<float>(c.predictor) * c.quant[0];
  unsigned r = 0;
  const HuffmanTable& ac = *c.ac;
  for (int k = 1; k < 64;) {
    reader.Fill();
    // A non-zero entry packs value << 8 | run << 4 | bits used, so 0x312 means skip 1 zero, store
    // 3, consume 2 bits. Zero sends the code to the symbol path below.
    const std::int32_t whole = ac.coefficient[reader.Peek(kLookupBits)];
    if (whole != 0) {
      k += (whole >> 4) & 15;
      reader.Skip(whole & 15);
      // k is at most 63 + 15 = 78 here, inside the 80-entry table.
      const int p = kZigzagToNatural[k];
      coef[p] = static_cast<float>(whole >> 8) * c.quant[p];
      r |= kReach.reach[p];
      ++k;
      continue;
    }
    const int rs = DecodeSymbol(reader, ac);
    if (rs < 0) return false;
    const int run = rs >> 4;
    const int size = rs & 15;
    if (size == 0) {
      if (run != 15) break;  // end of block
      k += 16;
      continue;
    }
    k += run;
    const int p = kZigzagToNatural[k];
    coef[p] = static_cast<float>(ExtendSign(reader.Take(size), size)) * c.quant[p];
    r |= kReach.reach[p];
    ++k;
  }
  reach = r;
  return true;
}

// The variant must cover every non-zero coefficient: each clears only what it reads, so a reach
// that is too small would leak leftovers into the next block.
template <class V, int kWidth, int kHeight>
inline void ReconstructSized(unsigned reach, float* coef, float* out, int stride) {
  if (reach == 0)
    FillBlock<V, kWidth, kHeight>(coef, out, stride);
  else if (reach == 1)
    IdctBlock<V, kWidth, kHeight, 4>(coef, out, stride);
  else
    IdctBlock<V, kWidth, kHeight, 8>(coef, out, stride);
}

template <class V>
inline void Reconstruct(const ScanComponent& c, unsigned reach, float* coef, float* out,
                        int stride) {
  if (c.upsample_h == 1) {
    if (c.upsample_v == 1)
      ReconstructSized<V, 8, 8>(reach, coef, out, stride);
    else
      ReconstructSized<V, 8, 16>(reach, coef, out, stride);
  } else {
    if (c.upsample_v == 1)
      ReconstructSized<V, 16, 8>(reach, coef, out, stride);
    else
      ReconstructSized<V, 16, 16>(reach, coef, out, stride);
  }
}

template <class V, bool kTwelveBit>
inline void WriteRow(const Scan& s, int row, std::uint8_t* dst) {
  const int offset = row * s.mcu_width;
  if (s.component_count == 1) {
    V::template GreyToBgr<kTwelveBit>(s.components[0].plane + offset, s.mcu_width,
                                      s.sample_offset, dst);
  } else {
    V::template YccToBgr<kTwelveBit>(s.components[0].plane + offset,
                                     s.components[1].plane + offset,
                                     s.components[2].plane + offset, s.mcu_width,
                                     s.sample_offset, dst);
  }
}

// The MCU's pixels into the strip; after the last MCU of a row, the strip's rows into
// the picture.
template <class V, bool kTwelveBit>
inline void WriteMcu(Scan& s, std::int64_t mcu) {
  const int column = static_cast<int>(mcu % s.mcus_per_row);
  // The row writers may spill past their last pixel, into the next MCU's first one. Going left to
  // right overwrites that spill, and the last column's lands in the strip's slack.
  std::uint8_t* strip = s.strip.data() + static_cast<std::size_t>(column) * s.mcu_width * 3;
  for (int row = 0; row < s.mcu_height; ++row)
    WriteRow<V, kTwelveBit>(s, row, strip + row * s.strip_stride);
  if (column + 1 < s.mcus_per_row) return;
  Bitmap& picture = *s.picture;
  const int y0 = static_cast<int>(mcu / s.mcus_per_row) * s.mcu_height;
  // The bottom MCU row may hang over the picture: with height 20 and 16-pixel MCUs, the second row
  // copies 4 rows.
  const int rows = std::min(s.mcu_height, picture.Height() - y0);
  for (int row = 0; row < rows; ++row)
    std::memcpy(picture.Row(y0 + row), s.strip.data() + row * s.strip_stride, picture.Stride());
}

template <class V>
IntervalResult DecodeInterval(Scan& s) {
  std::int64_t n = s.mcu_count - s.next_mcu;
  if (s.restart_interval > 0) n = std::min<std::int64_t>(n, s.restart_interval);
  const int stride = s.mcu_width;
  for (std::int64_t i = 0; i < n; ++i) {
    for (int ci = 0; ci < s.component_count; ++ci) {
      ScanComponent& c = s.components[ci];
      for (int by = 0; by < c.blocks_v; ++by) {
        for (int bx = 0; bx < c.blocks_h; ++bx) {
          unsigned reach = 0;
          if (!DecodeBlock(s.reader, c, s.coefficients, reach)) return IntervalResult::BadData;
          // With 16x16 MCUs, luma block (1, 1) starts at 8 * 16 + 8 = 136.
          float* out = c.plane + by * 8 * c.upsample_v * stride + bx * 8 * c.upsample_h;
          Reconstruct<V>(c, reach, s.coefficients, out, stride);
        }
      }
    }
    // Tested before writing, so an MCU built from bits past the end never reaches the strip and
    // next_mcu still points at it.
    if (s.reader.Overrun()) return IntervalResult::DataEnded;
    if (s.twelve_bit)
      WriteMcu<V, true>(s, s.next_mcu);
    else
      WriteMcu<V, false>(s, s.next_mcu);
    ++s.next_mcu;
  }
  return IntervalResult::Done;
}

}  // namespace
}  // namespace quintaro::jpeg
