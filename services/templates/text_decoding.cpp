/*
 * Turns bytes of unknown encoding into UTF-8 by looking at the first two or three of them.
 * DecodeTextBytes drops a byte order mark if there is one and picks the decoder; the decoders
 * replace or reinterpret what they cannot read, so bad input does not stop them.
 */
#include "services/templates/text_decoding.h"

#include <array>
#include <cstdint>

#include "platform/utf8.h"

namespace quintaro {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; the five it leaves undefined keep their own code point,
// as Windows itself converts them. Bytes from 0xA0 on are Latin-1.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t FromCp1252(std::uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  return byte;
}

std::string DecodeUtf8WithFallback(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t code = 0;
    const std::size_t length = Utf8SequenceAt(bytes, at, code);
    if (length == 0) {
      // Just this one byte is reinterpreted, and decoding tries UTF-8 again from the next: a stray
      // 0x80 becomes U+20AC, the euro sign.
      AppendUtf8(out, FromCp1252(static_cast<std::uint8_t>(bytes[at])));
      ++at;
    } else {
      out.append(bytes.substr(at, length));
      at += length;
    }
  }
  return out;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  const auto unit = [&](std::size_t i) -> char16_t {
    const auto lo = static_cast<std::uint8_t>(bytes[2 * i + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<std::uint8_t>(bytes[2 * i + (bigEndian ? 0 : 1)]);
    return static_cast<char16_t>(lo | (hi << 8));
  };
  const std::size_t units = bytes.size() / 2;
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t u = unit(i);
    // A high surrogate needs a low one after it; D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // U+1F600, and the extra ++i skips the second unit.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const char16_t low = unit(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    // Only the unpaired unit is replaced, so D83D 0041 gives U+FFFD and then "A".
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
  }
  // An odd last byte is half a unit and shows as one replacement character.
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacement);
  return out;
}

// Zero is excluded, so two zero bytes at the start suggest neither byte order.
bool IsAscii(char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; }

}  // namespace

std::string DecodeTextBytes(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return DecodeUtf8WithFallback(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  // Without a mark nothing is cut off: 41 00 is "A" in little-endian order, 00 41 in big-endian.
  if (bytes.size() >= 2 && IsAscii(bytes[0]) && bytes[1] == '\0') return DecodeUtf16(bytes, false);
  if (bytes.size() >= 2 && bytes[0] == '\0' && IsAscii(bytes[1])) return DecodeUtf16(bytes, true);
  return DecodeUtf8WithFallback(bytes);
}

}  // namespace quintaro
