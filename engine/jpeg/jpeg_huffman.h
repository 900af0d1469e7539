#pragma once
// Huffman tables and the entropy-coded bit reader of a baseline scan.

#include <cstddef>
#include <cstdint>

namespace quintaro::jpeg {

inline constexpr int kLookupBits = 10;

struct HuffmanTable {
  bool defined = false;
  // Codes of up to kLookupBits bits, looked up on the next bits: length·256 + symbol,
  // 0 when the code is longer (or there is none).
  std::uint16_t lookup[1 << kLookupBits] = {};
  // AC tables: a whole coefficient (code and its extra bits within kLookupBits bits):
  // value·256 + run·16 + bits used, 0 when not that short.
  std::int32_t coefficient[1 << kLookupBits] = {};
  // Longer codes: the largest code of each length (-1 when none) and the offset that
  // turns a code of that length into an index into `symbols`.
  std::int32_t max_code[17] = {};
  std::int32_t symbol_offset[17] = {};
  std::uint8_t symbols[256] = {};
};

// Builds a table from the 16 code counts and the symbols of a DHT entry (the symbols
// are copied). False when the counts over-subscribe a code length.
bool BuildHuffmanTable(const std::uint8_t counts[16], const std::uint8_t* symbols,
                       int symbol_count, bool ac, HuffmanTable& table);

// MSB-first reader of entropy-coded data. Stuffed 0xFF 0x00 gives 0xFF; in front of a
// marker (or at the end of the data) it stops and supplies zero bits, which it counts so
// the decoder can tell that a block used bits the data does not have.
class BitReader {
 public:
  void Start(const std::uint8_t* pos, const std::uint8_t* end) {
    pos_ = pos;
    end_ = end;
    bits_ = 0;
    count_ = 0;
    padding_ = 0;
  }

  // Guarantees at least 32 buffered bits (real or padding).
  void Fill() {
    if (count_ >= 32) return;
    if (end_ - pos_ >= 8) {
      std::uint64_t word;
      __builtin_memcpy(&word, pos_, 8);
      word = __builtin_bswap64(word);
      // No 0xFF byte among the eight: take as many whole bytes as fit. The bits past
      // `count_` are the stream's next bits too, so or-ing them in again later is harmless.
      const std::uint64_t inverted = ~word;
      if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) == 0) {
        bits_ |= word >> count_;
        pos_ += (63 - count_) >> 3;
        count_ |= 56;
        return;
      }
    }
    FillSlowly();
  }

  std::uint32_t Peek(int n) const { return static_cast<std::uint32_t>(bits_ >> (64 - n)); }
  void Skip(int n) {
    bits_ <<= n;
    count_ -= n;
  }
  // n from 1 to 16.
  std::uint32_t Take(int n) {
    const std::uint32_t v = Peek(n);
    Skip(n);
    return v;
  }

  // True once a bit of the made-up padding was used.
  bool Overrun() const { return count_ < padding_; }
  // Where the marker search goes on: in front of the marker that stopped the reader, or
  // at the first byte not yet read.
  const std::uint8_t* Position() const { return pos_; }

 private:
  void FillSlowly();

  std::uint64_t bits_ = 0;  // next bit at the top
  int count_ = 0;           // buffered bits
  int padding_ = 0;         // of which made-up zero bits at the bottom
  const std::uint8_t* pos_ = nullptr;
  const std::uint8_t* end_ = nullptr;
};

// The signed value of n extra bits v (T.81 EXTEND), n from 1 to 16.
inline std::int32_t ExtendSign(std::uint32_t v, int n) {
  const std::int32_t negative = static_cast<std::int32_t>(v >> (n - 1)) - 1;  // 0 or -1
  return static_cast<std::int32_t>(v) + (negative & (1 - (1 << n)));
}

// The next symbol, or -1 when no code of up to 16 bits matches. Needs 16 buffered bits.
inline int DecodeSymbol(BitReader& reader, const HuffmanTable& table) {
  const std::uint32_t entry = table.lookup[reader.Peek(kLookupBits)];
  if (entry != 0) {
    reader.Skip(static_cast<int>(entry >> 8));
    return static_cast<int>(entry & 0xFF);
  }
  const std::uint32_t code16 = reader.Peek(16);
  for (int length = kLookupBits + 1; length <= 16; ++length) {
    const std::int32_t code = static_cast<std::int32_t>(code16 >> (16 - length));
    if (code <= table.max_code[length]) {
      reader.Skip(length);
      return table.symbols[(table.symbol_offset[length] + code) & 0xFF];
    }
  }
  return -1;
}

}  // namespace quintaro::jpeg
