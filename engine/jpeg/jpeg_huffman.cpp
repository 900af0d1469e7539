/*
 * Builds the Huffman lookup tables of a scan and refills its bit buffer byte by byte.
 * BuildHuffmanTable works on a local table and hands it over only when the code counts fit, so on
 * failure the caller's table is unchanged. FillSlowly is what BitReader::Fill falls back on near
 * the end of the data or an 0xFF byte.
 */
#include "engine/jpeg/jpeg_huffman.h"

#include <algorithm>
#include <cstring>

namespace quintaro::jpeg {

bool BuildHuffmanTable(const std::uint8_t counts[16], const std::uint8_t* symbols,
                       int symbol_count, bool ac, HuffmanTable& table) {
  HuffmanTable t;
  std::copy(symbols, symbols + symbol_count, t.symbols);
  // Canonical codes (T.81 Annex C): consecutive within a length, doubled between lengths.
  int code = 0;
  int index = 0;
  for (int length = 1; length <= 16; ++length) {
    const int n = counts[length - 1];
    t.max_code[length] = -1;
    if (n > 0) {
      if (code + n > (1 << length)) return false;  // a code would reach 2^length
      t.symbol_offset[length] = index - code;
      for (int i = 0; i < n; ++i, ++code, ++index) {
        if (length > kLookupBits) continue;
        const int shift = kLookupBits - length;
        const std::uint16_t entry = static_cast<std::uint16_t>(length << 8 | t.symbols[index]);
        // All 10-bit values that start with the code get the entry: the 3-bit code 101 fills 640
        // to 767.
        std::fill(t.lookup + (code << shift), t.lookup + ((code + 1) << shift), entry);
      }
      t.max_code[length] = code - 1;
    }
    code <<= 1;
  }
  if (ac) {
    for (int peek = 0; peek < (1 << kLookupBits); ++peek) {
      const int entry = t.lookup[peek];
      if (entry == 0) continue;
      const int length = entry >> 8;
      const int run = (entry >> 4) & 15;
      const int size = entry & 15;
      // Size 0 has no extra bits to fold in; such symbols stay with the plain lookup.
      if (size == 0 || length + size > kLookupBits) continue;
      const std::uint32_t bits =
          (static_cast<std::uint32_t>(peek) >> (kLookupBits - length - size)) & ((1u << size) - 1);
      t.coefficient[peek] = ExtendSign(bits, size) * 256 + run * 16 + length + size;
    }
  }
  t.defined = true;
  table = t;
  return true;
}

void BitReader::FillSlowly() {
  while (count_ <= 56) {
    // pos_ stays in front of a marker, so Position lets the marker search find it.
    const bool at_marker =
        pos_ >= end_ || (*pos_ == 0xFF && (end_ - pos_ < 2 || pos_[1] != 0x00));
    if (at_marker) {
      count_ += 8;
      padding_ += 8;
      continue;
    }
    const std::uint8_t byte = *pos_;
    pos_ += byte == 0xFF ? 2 : 1;
    bits_ |= static_cast<std::uint64_t>(byte) << (56 - count_);
    count_ += 8;
  }
}

}  // namespace quintaro::jpeg
