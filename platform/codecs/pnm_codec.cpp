/*
 * Decodes a binary grey or colour PNM held in memory into an 8-bit bitmap, or gives its size
 * alone. Both entry points share one header parse, which checks the magic, the three numbers and
 * the picture size. Decoding then compares the declared pixel bytes with what follows the header
 * before it allocates, and converts row by row.
 */
#include "platform/codecs/pnm_codec.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

namespace quintaro {

namespace {

struct Header {
  bool colour = false;
  std::uint64_t width = 0, height = 0, maxValue = 0;
  std::size_t dataOffset = 0;
};

// A decimal number after blanks and "#" comments; nullopt when there is none.
std::optional<std::uint64_t> NextNumber(ByteSpan d, std::size_t& pos) {
  // Loops because a comment may be followed by more blanks or by another comment.
  for (;;) {
    while (pos < d.size() && std::isspace(d[pos])) ++pos;
    if (pos < d.size() && d[pos] == '#') {
      while (pos < d.size() && d[pos] != '\n' && d[pos] != '\r') ++pos;
      continue;
    }
    break;
  }
  if (pos >= d.size() || !std::isdigit(d[pos])) return std::nullopt;
  std::uint64_t value = 0;
  while (pos < d.size() && std::isdigit(d[pos])) {
    value = value * 10 + (d[pos++] - '0');
    // Checked after each digit: the value stays below 2^32 before the next multiplication by ten,
    // so 64 bits cannot overflow however many digits come.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return value;
}

Header ReadHeader(ByteSpan d, const std::string& name) {
  if (d.empty()) ThrowLoadError(name, "the file is empty");
  if (d.size() < 2 || d[0] != 'P' || (d[1] != '5' && d[1] != '6'))
    ThrowLoadError(name, "not a binary PGM or PPM file");
  Header h;
  h.colour = d[1] == '6';
  std::size_t pos = 2;
  // The declarators run left to right, each moving `pos` on, so their order must stay that of the
  // file.
  const auto width = NextNumber(d, pos), height = NextNumber(d, pos), maxValue = NextNumber(d, pos);
  if (!width || !height || !maxValue || pos >= d.size() || !std::isspace(d[pos]))
    ThrowLoadError(name, "damaged PNM header");
  if (*maxValue == 0 || *maxValue > 65535) ThrowLoadError(name, "invalid PNM maximum value");
  h.width = *width, h.height = *height, h.maxValue = *maxValue;
  h.dataOffset = pos + 1;  // exactly one blank ends the header
  CheckLoadSize(static_cast<std::int64_t>(h.width), static_cast<std::int64_t>(h.height), name);
  return h;
}

}  // namespace

Bitmap DecodePnm(ByteSpan d, const std::string& name) {
  const Header h = ReadHeader(d, name);
  const int channels = h.colour ? 3 : 1;
  const std::size_t sampleBytes = h.maxValue > 255 ? 2 : 1;
  const std::size_t rowBytes = h.width * channels * sampleBytes;
  // The subtraction cannot wrap: the header parse found a blank at `dataOffset - 1`, inside the
  // data.
  if (rowBytes * h.height > d.size() - h.dataOffset)
    ThrowLoadError(name, "the PNM pixel data ends early (truncated file)");
  const int w = static_cast<int>(h.width), hgt = static_cast<int>(h.height);
  Bitmap bitmap = Bitmap::Uninitialized(w, hgt, h.colour ? PixelFormat::Bgr24 : PixelFormat::Gray8);
  std::uint8_t table[256];
  if (sampleBytes == 1)
    for (unsigned v = 0; v < 256; ++v) table[v] = ScaleToByte(v, h.maxValue);
  for (int y = 0; y < hgt; ++y) {
    const std::uint8_t* in = d.data() + h.dataOffset + rowBytes * y;
    std::uint8_t* out = bitmap.Row(y);
    for (int x = 0; x < w; ++x, out += channels) {
      for (int c = 0; c < channels; ++c) {
        std::uint8_t v;
        if (sampleBytes == 1) {
          v = table[*in++];
        } else {
          v = ScaleToByte((unsigned{in[0]} << 8) | in[1], h.maxValue);  // big-endian
          in += 2;
        }
        // In colour, c = 0 (red) lands in byte 2 and c = 2 (blue) in byte 0.
        out[h.colour ? 2 - c : 0] = v;  // file order R, G, B
      }
    }
  }
  return bitmap;
}

PictureSize PnmPictureSize(ByteSpan data, const std::string& name) {
  const Header h = ReadHeader(data, name);
  return {static_cast<int>(h.width), static_cast<int>(h.height)};
}

}  // namespace quintaro
