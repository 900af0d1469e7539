/*
 * Serialises a TIFF file in memory from directories and entries that a test lists, in either byte
 * order. Build runs twice over the directories: the first pass fixes where each one starts, the
 * second writes them, so a pointer may name a directory that comes later. Both passes rely on Size
 * and OutOfLine to agree on the layout.
 */
#pragma once
// Test fixtures: TIFF structures (Exif blocks) built byte by byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quintaro::test {

// Builds a TIFF structure byte by byte: directories one after another, each followed by its
// out-of-line values, then an optional thumbnail.
class TiffBlob {
 public:
  // One 12-byte directory entry. Types 2 and 7 take their value from bytes, the others from
  // numbers; directory and thumbnail replace the number with an offset that is known only while
  // building.
  struct Entry {
    std::uint16_t tag = 0, type = 0;
    std::vector<std::uint32_t> numbers;  // SHORT, LONG
    std::string bytes;                   // ASCII (NUL included by the caller), UNDEFINED
    int directory = -1;                  // LONG pointing at directory n
    bool thumbnail = false;              // LONG pointing at the thumbnail
  };
  static Entry Short(std::uint16_t tag, std::uint32_t v) { return {tag, 3, {v}, {}}; }
  static Entry Long(std::uint16_t tag, std::uint32_t v) { return {tag, 4, {v}, {}}; }
  static Entry Ascii(std::uint16_t tag, const std::string& s) { return {tag, 2, {}, s}; }
  static Entry Undefined(std::uint16_t tag, const std::string& s) { return {tag, 7, {}, s}; }
  // The 0 is a placeholder that gives the entry a count of 1 and four inline bytes; Build
  // overwrites it with the directory's offset.
  static Entry Pointer(std::uint16_t tag, int directory) { Entry e{tag, 4, {0}, {}}; e.directory = directory; return e; }

  explicit TiffBlob(bool little) : little_(little) {}
  std::vector<std::vector<Entry>> directories;  // 0 is IFD0
  int nextAfterFirst = -1;                      // directory chained after IFD0 (IFD1)
  std::string thumbnail;

  // Needs at least one directory, because the header points at the first. Indexes in directory and
  // nextAfterFirst must exist in directories.
  std::vector<std::uint8_t> Build() const {
    std::vector<std::size_t> at(directories.size());
    std::size_t pos = 8;
    for (std::size_t d = 0; d < directories.size(); ++d) {
      at[d] = pos;
      pos += 2 + 12 * directories[d].size() + 4;
      // Values are padded to an even length. A lone entry with 5 bytes of text puts the next
      // directory at 8 + 18 + 6 = 32.
      for (const Entry& e : directories[d]) pos += OutOfLine(e) ? (Size(e) + 1) / 2 * 2 : 0;
    }
    const std::size_t thumbAt = pos;
    std::vector<std::uint8_t> b(pos + thumbnail.size(), 0);
    b[0] = b[1] = little_ ? 'I' : 'M';
    Put16(b, 2, 42);
    Put32(b, 4, static_cast<std::uint32_t>(at[0]));
    for (std::size_t d = 0; d < directories.size(); ++d) {
      std::size_t p = at[d];
      const auto& entries = directories[d];
      Put16(b, p, static_cast<std::uint16_t>(entries.size()));
      std::size_t value = p + 2 + 12 * entries.size() + 4;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const std::size_t ep = p + 2 + 12 * i;
        Put16(b, ep, e.tag);
        Put16(b, ep + 2, e.type);
        // The count is in elements, not bytes: two SHORTs count 2 though they fill 4 bytes.
        Put32(b, ep + 4, static_cast<std::uint32_t>(e.type == 2 || e.type == 7 ? e.bytes.size() : e.numbers.size()));
        // A value of up to 4 bytes sits in the entry itself, from its first byte on: a big-endian
        // SHORT 6 reads 00 06 00 00.
        std::size_t target = ep + 8;
        if (OutOfLine(e)) {
          Put32(b, ep + 8, static_cast<std::uint32_t>(value));
          target = value;
          // Must advance exactly as the first pass did, or values would run into the next
          // directory.
          value += (Size(e) + 1) / 2 * 2;
        }
        if (e.type == 2 || e.type == 7) {
          std::copy(e.bytes.begin(), e.bytes.end(), b.begin() + target);
        } else {
          for (std::size_t k = 0; k < e.numbers.size(); ++k) {
            std::uint32_t v = e.numbers[k];
            if (e.directory >= 0) v = static_cast<std::uint32_t>(at[e.directory]);
            if (e.thumbnail) v = static_cast<std::uint32_t>(thumbAt);
            if (e.type == 3) Put16(b, target + 2 * k, static_cast<std::uint16_t>(v));
            else Put32(b, target + 4 * k, v);
          }
        }
      }
      // The other directories keep the zero from the buffer's fill, which ends the chain.
      if (d == 0 && nextAfterFirst >= 0) Put32(b, p + 2 + 12 * entries.size(), static_cast<std::uint32_t>(at[nextAfterFirst]));
    }
    std::copy(thumbnail.begin(), thumbnail.end(), b.begin() + thumbAt);
    return b;
  }

 private:
  static std::size_t Size(const Entry& e) {
    return e.type == 2 || e.type == 7 ? e.bytes.size() : e.numbers.size() * (e.type == 3 ? 2 : 4);
  }
  static bool OutOfLine(const Entry& e) { return Size(e) > 4; }
  void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) const {
    b[at + (little_ ? 0 : 1)] = static_cast<std::uint8_t>(v);
    b[at + (little_ ? 1 : 0)] = static_cast<std::uint8_t>(v >> 8);
  }
  void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) const {
    for (int i = 0; i < 4; ++i) b[at + (little_ ? i : 3 - i)] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  bool little_;
};

}  // namespace quintaro::test
