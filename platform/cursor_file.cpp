/*
 * Turns the bytes of a .cur file into a colour bitmap with a hot spot, and back. DecodeCursor
 * checks the directory, picks one entry and hands its bytes to the PNG or the DIB decoder,
 * depending on the PNG signature; ReadCursorFile only supplies the bytes of a file. EncodeCursor
 * lays out a single 32-bit DIB entry, which DecodeDib can read again. Malformed input is refused
 * with an ImageError.
 */
#include "platform/cursor_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/bitmap_ops.h"
#include "platform/image_file.h"

namespace quintaro {

namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoSize = 40;
constexpr int kMaxSide = 256;
constexpr std::uint16_t kCursorType = 2;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

[[noreturn]] void Fail(const std::string& name, const std::string& what) {
  throw ImageError(name + ": " + what);
}

struct Entry {
  int width = 0, height = 0;  // from the directory (0 there means 256)
  int hotX = 0, hotY = 0;
  std::uint32_t size = 0, offset = 0;
};

// Rows are padded to whole 32-bit units. A mask row of 32 pixels takes 63 / 32 = 1 unit, 4 bytes;
// one of 33 pixels takes 64 / 32 = 2 units, 8 bytes.
std::size_t RowBytes(int width, int bits) { return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4; }

// A picture in the Windows device-independent form: header, palette, colour rows and the
// one-bit mask, both bottom-up.
Bitmap DecodeDib(const std::uint8_t* d, std::size_t size, const std::string& name) {
  if (size < kInfoSize) Fail(name, "the cursor picture's header is cut off");
  const std::uint32_t infoSize = U32(d);
  // A longer header is accepted: the fields used here lie in its first 40 bytes, and infoSize
  // tells where the palette begins.
  if (infoSize < kInfoSize || infoSize > size) Fail(name, "the cursor picture's header is not one we know");
  const std::int32_t width = static_cast<std::int32_t>(U32(d + 4));
  // This height covers the colour rows and the mask together, so a cursor 32 pixels high stores
  // 64. It must therefore be even, and a negative one (rows stored top-down) is refused.
  const std::int32_t doubleHeight = static_cast<std::int32_t>(U32(d + 8));
  const int bits = U16(d + 14);
  const std::uint32_t compression = U32(d + 16);
  const std::uint32_t coloursUsed = U32(d + 32);
  if (width <= 0 || width > kMaxSide || doubleHeight <= 0 || doubleHeight > 2 * kMaxSide || doubleHeight % 2)
    Fail(name, "the cursor picture has an impossible size");
  if (compression != 0) Fail(name, "compressed cursor pictures are not read");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    Fail(name, "cursor pictures of " + std::to_string(bits) + " bits per pixel are not read");
  const int height = doubleHeight / 2;

  std::size_t paletteCount = 0;
  if (bits <= 8) {
    // Zero stands for a full palette, 16 colours at 4 bits. A shorter palette is allowed, which is
    // why each pixel's index is checked against paletteCount below.
    paletteCount = coloursUsed == 0 ? (std::size_t{1} << bits) : coloursUsed;
    if (paletteCount > (std::size_t{1} << bits)) Fail(name, "the cursor's palette is too long");
  }
  const std::size_t paletteAt = infoSize;
  const std::size_t colourAt = paletteAt + 4 * paletteCount;
  const std::size_t colourRow = RowBytes(width, bits);
  const std::size_t maskAt = colourAt + colourRow * height;
  const std::size_t maskRow = RowBytes(width, 1);
  // 32-bit pictures may leave the mask out; every other kind needs it.
  const bool hasMask = maskAt + maskRow * height <= size;
  // The colour rows end at maskAt, so this one test covers the palette and colour bytes read
  // below.
  if (maskAt > size || (!hasMask && bits != 32)) Fail(name, "the cursor picture is cut off");

  Bitmap picture(width, height);
  picture.EnsureAlpha(255);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up: with 32 rows, y = 0 reads stored row 31.
    const std::uint8_t* src = d + colourAt + colourRow * (height - 1 - y);
    std::uint8_t* out = picture.Row(y);
    std::uint8_t* alpha = picture.AlphaRow(y);
    for (int x = 0; x < width; ++x) {
      std::uint8_t b, g, r, a = 255;
      if (bits == 32 || bits == 24) {
        const std::uint8_t* p = src + x * (bits / 8);
        b = p[0], g = p[1], r = p[2];
        if (bits == 32) a = p[3];
      } else {
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0; at 1 bit, x = 0 shifts by 7.
        const int shift = 8 - bits * (x % perByte + 1);
        const std::size_t index = (src[x / perByte] >> shift) & ((1 << bits) - 1);
        if (index >= paletteCount) Fail(name, "a cursor pixel lies outside the palette");
        const std::uint8_t* p = d + paletteAt + 4 * index;
        b = p[0], g = p[1], r = p[2];
      }
      out[3 * x] = b, out[3 * x + 1] = g, out[3 * x + 2] = r;
      alpha[x] = a;
      // An alpha plane of nothing but zeros counts as no alpha; taken literally, the whole picture
      // would be invisible.
      if (bits == 32 && a != 0) anyAlpha = true;
    }
  }
  // The alpha of a 32-bit picture wins; a picture without any uses the mask.
  if (bits == 32 && anyAlpha) return picture;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = picture.Row(y);
    std::uint8_t* alpha = picture.AlphaRow(y);
    // Only a 32-bit picture without alpha gets here with no mask, since the check above refused
    // the others. It becomes opaque throughout.
    if (!hasMask) {
      std::fill(alpha, alpha + width, 255);
      continue;
    }
    const std::uint8_t* mask = d + maskAt + maskRow * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      // A set mask bit keeps the screen, and the colour is then XORed onto it: black changes
      // nothing, any other colour alters what lies beneath.
      const bool outside = (mask[x / 8] >> (7 - x % 8)) & 1;
      if (!outside) {
        alpha[x] = 255;
      } else if (out[3 * x] == 0 && out[3 * x + 1] == 0 && out[3 * x + 2] == 0) {
        alpha[x] = 0;  // the screen shows through
      } else {
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = 0;  // would invert the screen
        alpha[x] = 255;
      }
    }
  }
  return picture;
}

// Brings an embedded PNG to the form DecodeDib gives, colour with an alpha plane, so DecodeCursor
// can treat both results alike.
Bitmap DecodeEmbeddedPng(const std::uint8_t* d, std::size_t size, const std::string& name) {
  Bitmap picture = LoadImageFromMemory(d, size, name);
  if (picture.Width() > kMaxSide || picture.Height() > kMaxSide) Fail(name, "the cursor picture is too large");
  if (picture.IsGray()) picture = ToColor(picture);
  picture.EnsureAlpha(255);
  return picture;
}

}  // namespace

CursorPicture DecodeCursor(const std::uint8_t* data, std::size_t size, const std::string& name) {
  if (size < kDirectorySize) Fail(name, "not a cursor file (too short)");
  // Icons share this layout with type 1, but their entries carry no hot spot, so they are refused.
  if (U16(data) != 0 || U16(data + 2) != kCursorType) Fail(name, "not a cursor file");
  const int count = U16(data + 4);
  if (count == 0) Fail(name, "the cursor file holds no picture");
  if (kDirectorySize + kEntrySize * static_cast<std::size_t>(count) > size)
    Fail(name, "the cursor file's directory is cut off");

  // The largest picture: the one that looks best when the system scales it.
  std::optional<Entry> best;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = data + kDirectorySize + kEntrySize * i;
    Entry entry;
    entry.width = e[0] == 0 ? 256 : e[0];
    entry.height = e[1] == 0 ? 256 : e[1];
    entry.hotX = U16(e + 4);
    entry.hotY = U16(e + 6);
    entry.size = U32(e + 8);
    entry.offset = U32(e + 12);
    // The offset is tested first so that the subtraction cannot wrap. A bad entry refuses the
    // whole file, even when another picture would have been chosen.
    if (entry.offset > size || entry.size > size - entry.offset) Fail(name, "a cursor picture lies outside the file");
    // Strictly larger, so the first of several equal sizes wins, whatever their colour depths. The
    // sizes compared are the directory's; the decoders go by the picture's own header.
    if (!best || entry.width * entry.height > best->width * best->height) best = entry;
  }
  // `best` is set here: count is at least 1, and the first pass of the loop either throws or fills
  // it.
  const std::uint8_t* d = data + best->offset;
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The length test keeps the comparison inside the picture's bytes.
  const bool png = best->size >= 8 && std::equal(kPng, kPng + 8, d);
  CursorPicture cursor;
  cursor.picture = png ? DecodeEmbeddedPng(d, best->size, name) : DecodeDib(d, best->size, name);
  // A hot spot outside the picture would point beside the cursor.
  cursor.hotX = std::min(best->hotX, cursor.picture.Width() - 1);
  // Measured against the decoded picture, whose size may differ from the directory's: with 32
  // rows, a hotY of 40 becomes 31.
  cursor.hotY = std::min(best->hotY, cursor.picture.Height() - 1);
  return cursor;
}

CursorPicture ReadCursorFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file.string(), "cannot be opened");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail(file.string(), "cannot be read");
  return DecodeCursor(bytes.data(), bytes.size(), file.string());
}

// Writes the directory, one entry, the info header, the colour rows and the mask, in that order.
// For 32 x 32 pixels the image part is 40 + 4096 + 128 = 4264 bytes and the file 4286.
std::string EncodeCursor(const Bitmap& source, int hotX, int hotY) {
  if (source.Empty()) throw ImageError("a cursor needs a picture");
  if (source.Width() > kMaxSide || source.Height() > kMaxSide)
    throw ImageError("a cursor picture is at most 256 x 256 pixels");
  if (hotX < 0 || hotY < 0 || hotX >= source.Width() || hotY >= source.Height())
    throw ImageError("the cursor's hot spot lies outside its picture");
  const Bitmap picture = source.IsGray() ? ToColor(source) : source;
  const int w = picture.Width(), h = picture.Height();
  const std::size_t colourRow = RowBytes(w, 32), maskRow = RowBytes(w, 1);
  const std::size_t imageSize = kInfoSize + colourRow * h + maskRow * h;

  std::string out;
  auto put16 = [&](std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  // The low half goes first, so together with put16 the number comes out little-endian on every
  // machine.
  auto put32 = [&](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  put16(0), put16(kCursorType), put16(1);
  // One byte cannot hold 256, so 0 stands for it, as DecodeCursor reads it.
  out.push_back(static_cast<char>(w == 256 ? 0 : w));
  out.push_back(static_cast<char>(h == 256 ? 0 : h));
  out.push_back(0), out.push_back(0);
  put16(static_cast<std::uint32_t>(hotX)), put16(static_cast<std::uint32_t>(hotY));
  // The picture starts right behind the directory and its one entry, at byte 22.
  put32(static_cast<std::uint32_t>(imageSize)), put32(kDirectorySize + kEntrySize);
  // Header: the height counts the colour rows and the mask.
  put32(kInfoSize), put32(static_cast<std::uint32_t>(w)), put32(static_cast<std::uint32_t>(2 * h));
  put16(1), put16(32), put32(0), put32(static_cast<std::uint32_t>(colourRow * h + maskRow * h));
  put32(0), put32(0), put32(0), put32(0);
  // A picture without an alpha plane counts as opaque, so its mask bits all stay 0.
  auto alphaAt = [&](int x, int y) -> std::uint8_t { return picture.HasAlpha() ? picture.AlphaRow(y)[x] : 255; };
  for (int y = h - 1; y >= 0; --y) {
    const std::uint8_t* p = picture.Row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint8_t a = alphaAt(x, y);
      // Fully transparent pixels are stored black, so a reader that uses only the mask
      // lets the screen through there.
      for (int c = 0; c < 3; ++c) out.push_back(static_cast<char>(a == 0 ? 0 : p[3 * x + c]));
      out.push_back(static_cast<char>(a));
    }
  }
  // The mask knows only in or out: alpha 0 sets the bit, while alpha 1 already leaves it clear.
  // Pixel x = 10 is bit 0x80 >> 2 = 0x20 of byte 1.
  for (int y = h - 1; y >= 0; --y) {
    std::string row(maskRow, '\0');
    for (int x = 0; x < w; ++x)
      if (alphaAt(x, y) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    out += row;
  }
  return out;
}

}  // namespace quintaro
