/*
 * Turns BMP bytes into a Bitmap and writes a Bitmap back as an uncompressed BMP. Both reading
 * entry points go through ReadHeader, which brings the old 12-byte header and the longer ones into
 * one Header with file offsets and channel masks. DecodeBmp then checks compression, depth,
 * picture size and data length before it allocates pixels, and takes one of three paths: palette
 * lookup, straight row copy, or mask extraction through Channel. EncodeBmp builds the headers in
 * memory, then streams the rows bottom-up, each padded to four bytes.
 */
#include "platform/codecs/bmp_codec.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quintaro {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, since a byte of 128 or more shifted by 24 would not fit a
// signed int. Reading byte by byte also needs no alignment.
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

struct Header {
  std::uint32_t pixelOffset = 0;
  std::uint32_t infoSize = 0;
  std::int64_t width = 0, height = 0;  // height < 0: rows top-down
  std::uint16_t bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t coloursUsed = 0;
  std::uint32_t masks[4] = {};  // red, green, blue, alpha
  bool hasMasks = false;
  std::size_t paletteOffset = 0;
  int paletteEntrySize = 4;
};

// The size tests come before the reads they cover, so a cut-off header ends in ImageError and not
// in a read past the span. The returned width is above 0 and the height is not 0; its sign still
// gives the row order, so callers must take the absolute value.
Header ReadHeader(ByteSpan d, const std::string& name) {
  if (d.empty()) ThrowLoadError(name, "the file is empty");
  if (d.size() < kFileHeaderSize + 12 || d[0] != 'B' || d[1] != 'M')
    ThrowLoadError(name, "not a BMP file or its header is cut off");
  Header h;
  h.pixelOffset = U32(&d[10]);
  h.infoSize = U32(&d[14]);
  const std::uint8_t* info = &d[kFileHeaderSize];
  if (h.infoSize == 12) {  // OS/2 core header
    h.width = U16(info + 4);
    h.height = static_cast<std::int16_t>(U16(info + 6));
    h.bits = U16(info + 10);
    h.paletteEntrySize = 3;
  } else if (h.infoSize >= 40 && d.size() >= kFileHeaderSize + std::min<std::size_t>(h.infoSize, 56)) {
    h.width = static_cast<std::int32_t>(U32(info + 4));
    h.height = static_cast<std::int32_t>(U32(info + 8));
    h.bits = U16(info + 14);
    h.compression = U32(info + 16);
    h.coloursUsed = U32(info + 32);
    std::size_t maskAt = 0;
    int maskCount = 0;
    if (h.infoSize >= 52) {
      // The masks start at byte 54 in either layout: inside headers of 52 bytes and up, or
      // directly behind a 40-byte header whose compression announces them.
      maskAt = kFileHeaderSize + 40, maskCount = h.infoSize >= 56 ? 4 : 3;
    } else if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
      maskAt = kFileHeaderSize + 40, maskCount = h.compression == kAlphaBitFields ? 4 : 3;
    }
    if (maskCount > 0) {
      if (d.size() < maskAt + 4 * maskCount) ThrowLoadError(name, "the BMP header is cut off");
      for (int i = 0; i < maskCount; ++i) h.masks[i] = U32(&d[maskAt + 4 * i]);
      h.hasMasks = h.compression == kBitFields || h.compression == kAlphaBitFields;
    }
  } else {
    ThrowLoadError(name, "unsupported BMP header");
  }
  h.paletteOffset = kFileHeaderSize + h.infoSize;
  // Masks behind a 40-byte header push the palette back by 12 or 16 bytes; in longer headers
  // infoSize already counts them.
  if (h.infoSize == 40 && h.hasMasks) h.paletteOffset += h.compression == kAlphaBitFields ? 16 : 12;
  if (h.width <= 0 || h.height == 0) ThrowLoadError(name, "invalid BMP picture size");
  return h;
}

struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  // Moves the field down to bit 0 and stretches it to 0..255. With a 10-bit mask, max is 1023 and
  // a value of 512 gives 130560 / 1023 = 127.6, so 128.
  std::uint8_t Get(std::uint32_t pixel) const {
    const std::uint32_t v = (pixel & mask) >> shift;
    return max == 255 ? static_cast<std::uint8_t>(v) : ScaleToByte(v, max);
  }
};

Channel MakeChannel(std::uint32_t mask) {
  Channel c;
  c.mask = mask;
  // countr_zero(0) is 32, and shifting a 32-bit mask by that much is undefined, so an absent
  // channel leaves here.
  if (mask == 0) return c;
  c.shift = std::countr_zero(mask);
  c.max = mask >> c.shift;
  // An unbroken run of ones shares no bit with its successor: 0xFF & 0x100 is 0, while the split
  // mask 0b101 gives 5 & 6 = 4.
  if ((c.max & (c.max + 1)) != 0) c.max = 0;  // not contiguous bits: ignore the channel
  if (c.max == 0) c.mask = 0;
  return c;
}

}  // namespace

Bitmap DecodeBmp(ByteSpan d, const std::string& name) {
  const Header h = ReadHeader(d, name);
  if (h.compression != kRgb && !(h.bits == 32 && h.hasMasks))
    ThrowLoadError(name, "unsupported BMP compression " + std::to_string(h.compression));
  if (h.bits != 8 && h.bits != 24 && h.bits != 32)
    ThrowLoadError(name, "unsupported BMP with " + std::to_string(h.bits) + " bits per pixel");
  const bool topDown = h.height < 0;
  const std::int64_t height = topDown ? -h.height : h.height;
  CheckLoadSize(h.width, height, name);
  // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
  // bytes, of which 15 hold pixels. The last row is asked only for those 15, so a file without the
  // final padding still loads.
  const std::uint64_t stride = (static_cast<std::uint64_t>(h.width) * h.bits + 31) / 32 * 4;
  const std::uint64_t lastRow = static_cast<std::uint64_t>(h.width) * h.bits / 8;
  // The offset is compared first; otherwise the subtraction could wrap to a huge number and let a
  // short file pass.
  if (h.pixelOffset > d.size() || stride * (height - 1) + lastRow > d.size() - h.pixelOffset)
    ThrowLoadError(name, "the BMP pixel data ends early (truncated file)");
  const int w = static_cast<int>(h.width);
  const int hgt = static_cast<int>(height);
  auto sourceRow = [&](int y) {
    const std::uint64_t fileRow = topDown ? y : hgt - 1 - y;
    return d.data() + h.pixelOffset + stride * fileRow;
  };

  if (h.bits == 8) {
    // A count of 0 means the full 256 entries, and larger counts are cut to the size of the array.
    const std::size_t entries = std::min<std::size_t>(h.coloursUsed == 0 ? 256 : h.coloursUsed, 256);
    if (h.paletteOffset + entries * h.paletteEntrySize > d.size())
      ThrowLoadError(name, "the BMP palette is cut off");
    std::uint8_t palette[256][3] = {};  // B, G, R; indices past the palette stay black
    bool grey = true;
    for (std::size_t i = 0; i < entries; ++i) {
      std::memcpy(palette[i], &d[h.paletteOffset + i * h.paletteEntrySize], 3);
      grey = grey && palette[i][0] == palette[i][1] && palette[i][1] == palette[i][2];
    }
    Bitmap bitmap = Bitmap::Uninitialized(w, hgt, grey ? PixelFormat::Gray8 : PixelFormat::Bgr24);
    for (int y = 0; y < hgt; ++y) {
      const std::uint8_t* in = sourceRow(y);
      std::uint8_t* out = bitmap.Row(y);
      if (grey) {
        for (int x = 0; x < w; ++x) out[x] = palette[in[x]][0];
      } else {
        for (int x = 0; x < w; ++x, out += 3) std::memcpy(out, palette[in[x]], 3);
      }
    }
    return bitmap;
  }

  Bitmap bitmap = Bitmap::Uninitialized(w, hgt);
  if (h.bits == 24) {
    for (int y = 0; y < hgt; ++y) std::memcpy(bitmap.Row(y), sourceRow(y), bitmap.Stride());
    return bitmap;
  }
  // 32-bit: masks from the header, or the plain layout B, G, R, unused.
  const bool custom = h.hasMasks;
  const Channel red = MakeChannel(custom ? h.masks[0] : 0x00FF0000);
  const Channel green = MakeChannel(custom ? h.masks[1] : 0x0000FF00);
  const Channel blue = MakeChannel(custom ? h.masks[2] : 0x000000FF);
  // A header of 56 bytes or more, or kAlphaBitFields, supplies the fourth mask; otherwise the
  // alpha mask is 0 and no alpha plane is made.
  const Channel alpha = MakeChannel(h.infoSize >= 56 || h.compression == kAlphaBitFields ? h.masks[3] : 0);
  bool anyAlpha = false;
  if (alpha.mask != 0) bitmap.EnsureAlpha();
  for (int y = 0; y < hgt; ++y) {
    const std::uint8_t* in = sourceRow(y);
    std::uint8_t* out = bitmap.Row(y);
    std::uint8_t* a = alpha.mask != 0 ? bitmap.AlphaRow(y) : nullptr;
    for (int x = 0; x < w; ++x, in += 4, out += 3) {
      const std::uint32_t p = U32(in);
      out[0] = blue.Get(p), out[1] = green.Get(p), out[2] = red.Get(p);
      if (a) {
        a[x] = alpha.Get(p);
        anyAlpha = anyAlpha || a[x] != 0;
      }
    }
  }
  if (alpha.mask != 0 && !anyAlpha) bitmap.RemoveAlpha();
  return bitmap;
}

// Reads the header alone, so a size can come back for a file whose depth, compression or pixel
// data DecodeBmp refuses.
PictureSize BmpPictureSize(ByteSpan data, const std::string& name) {
  const Header h = ReadHeader(data, name);
  const std::int64_t height = h.height < 0 ? -h.height : h.height;
  CheckLoadSize(h.width, height, name);
  return {static_cast<int>(h.width), static_cast<int>(height)};
}

namespace {

void Put16(std::uint8_t* p, std::uint32_t v) { p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF; }
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void EncodeBmp(const Bitmap& bitmap, const std::filesystem::path& path,
               const std::filesystem::path& target) {
  const bool grey = bitmap.IsGray();
  const std::uint32_t bits = grey ? 8 : 24;
  const std::size_t stride = (static_cast<std::size_t>(bitmap.Width()) * bits + 31) / 32 * 4;
  const std::uint32_t paletteSize = grey ? 256 * 4 : 0;
  // This is 54 for colour and 54 + 1024 = 1078 for grey.
  const std::uint32_t pixelOffset = kFileHeaderSize + 40 + paletteSize;
  const std::uint64_t fileSize = pixelOffset + std::uint64_t{stride} * bitmap.Height();
  // The size field has 32 bits. The test comes before the output file is opened, so a refused
  // picture creates nothing.
  if (fileSize > 0xFFFFFFFFu) ThrowSaveError(target, "too large for a BMP file");

  std::vector<std::uint8_t> head(pixelOffset, 0);
  head[0] = 'B', head[1] = 'M';
  Put32(&head[2], static_cast<std::uint32_t>(fileSize));
  Put32(&head[10], pixelOffset);
  std::uint8_t* info = &head[kFileHeaderSize];
  Put32(info, 40);
  Put32(info + 4, static_cast<std::uint32_t>(bitmap.Width()));
  Put32(info + 8, static_cast<std::uint32_t>(bitmap.Height()));
  Put16(info + 12, 1);
  Put16(info + 14, bits);
  Put32(info + 20, static_cast<std::uint32_t>(stride * bitmap.Height()));
  Put32(info + 24, 2835), Put32(info + 28, 2835);  // 72 dpi
  if (grey) {
    Put32(info + 32, 256);
    for (int i = 0; i < 256; ++i) {
      // Entry i is the grey i, so the bitmap's bytes can be written unchanged as palette indices.
      std::uint8_t* e = &head[kFileHeaderSize + 40 + 4 * i];
      e[0] = e[1] = e[2] = static_cast<std::uint8_t>(i);
    }
  }
  OutputFile out(path, target);
  bool ok = std::fwrite(head.data(), 1, head.size(), out.Get()) == head.size();
  // The buffer starts zeroed and the loop overwrites only its first bitmap.Stride() bytes, so
  // padding behind them stays 0.
  std::vector<std::uint8_t> row(stride, 0);
  for (int y = bitmap.Height() - 1; ok && y >= 0; --y) {
    std::memcpy(row.data(), bitmap.Row(y), bitmap.Stride());
    ok = std::fwrite(row.data(), 1, stride, out.Get()) == stride;
  }
  if (!ok) ThrowSaveError(target, std::strerror(errno));
  // Close reports failures that show up only when buffered data is flushed; the destructor would
  // drop them.
  out.Close();
}

}  // namespace quintaro
