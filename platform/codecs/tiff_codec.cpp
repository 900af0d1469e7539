/*
 * Reads TIFF from memory into 8-bit bitmaps and writes bitmaps as uncompressed or JPEG-compressed
 * TIFF, both through libtiff. Decoding opens the data with in-memory callbacks, collects the tags
 * into a layout and checks picture size, data extents and buffer sizes before it reads a pixel.
 * Common 8 and 16-bit layouts are then converted sample by sample here, and the rest goes to
 * libtiff's RGBA reader. Errors from libtiff land in a message record that belongs to the open
 * file, and the code around the calls turns them into exceptions. Encoding fills strips, closes
 * the file and then appends the metadata directories.
 */
#include "platform/codecs/tiff_codec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace quintaro {

namespace {

// libtiff's messages for one open file; the handlers are plain C and never throw.
struct Messages {
  // Stays set once an error has been reported, so one test can cover a whole run of libtiff calls.
  bool failed = false;
  char error[300] = {};
};

// Keeps the first error, which is usually the cause of those that follow. The nonzero return tells
// libtiff the message is dealt with, so its global handler is not called as well.
int OnError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  auto* m = static_cast<Messages*>(user);
  if (!m->failed) {
    // Shorter than `error`, which leaves room for the module prefix; both calls cut text that is
    // too long and still end it with a zero.
    char text[240];
    std::vsnprintf(text, sizeof text, fmt, ap);
    std::snprintf(m->error, sizeof m->error, "%s%s%s", module ? module : "", module ? ": " : "",
                  text);
  }
  m->failed = true;
  return 1;
}

// Warnings are dropped, and do not make a read or write fail.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// libtiff keeps the address of `messages` for as long as the file is open, so the record must
// outlive the TIFF handle. The options themselves may be freed once the file has been opened.
std::unique_ptr<TIFFOpenOptions, OptionsDeleter> MakeOptions(Messages& messages) {
  std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &messages);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &messages);
  return options;
}

struct Closer {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, Closer>;

// The file in memory, seen by libtiff through these procedures (mapped, so no copies).
struct Memory {
  // Borrowed: the caller's bytes must stay in place until the TIFF is closed.
  const std::uint8_t* data;
  toff_t size;
  toff_t pos;
};

tmsize_t MemoryRead(thandle_t h, void* out, tmsize_t n) {
  auto* m = static_cast<Memory*>(h);
  // A seek may have left `pos` past the end; this test comes first because the subtraction below
  // is unsigned and would wrap to a huge count.
  if (n <= 0 || m->pos >= m->size) return 0;
  const toff_t count = std::min<toff_t>(static_cast<toff_t>(n), m->size - m->pos);
  std::memcpy(out, m->data + m->pos, count);
  m->pos += count;
  return static_cast<tmsize_t>(count);
}
// Reports zero bytes written: the data is read-only.
tmsize_t MemoryWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t MemorySeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<Memory*>(h);
  toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
  // The arithmetic is unsigned, so a negative offset arrives as a huge number and wraps round to
  // the right place: from 100, an offset of -4 gives 96.
  m->pos = base + offset;  // reads past the end return nothing
  return m->pos;
}
int MemoryClose(thandle_t) { return 0; }
toff_t MemorySize(thandle_t h) { return static_cast<Memory*>(h)->size; }
// Hands libtiff the caller's buffer as if it were a mapped file; the return of 1 says the mapping
// worked. The cast is there for the callback's signature.
int MemoryMap(thandle_t h, void** base, toff_t* size) {
  auto* m = static_cast<Memory*>(h);
  *base = const_cast<std::uint8_t*>(m->data);
  *size = m->size;
  return 1;
}
// Nothing to release, as the mapping is the caller's own buffer.
void MemoryUnmap(thandle_t, void*, toff_t) {}

// libtiff holds pointers to `memory` and `messages`, so this lives on the heap, where their
// addresses stay put. `tif` comes last because members are destroyed in reverse order: the file is
// closed while the other two still exist.
struct OpenTiff {
  Memory memory;
  Messages messages;
  TiffPtr tif;
};

// Prefers what libtiff reported; `fallback` serves where a call failed, or a check here did,
// without a message.
[[noreturn]] void Fail(const std::string& name, const Messages& messages, const char* fallback) {
  ThrowLoadError(name, messages.failed ? messages.error : fallback);
}

std::unique_ptr<OpenTiff> Open(ByteSpan data, const std::string& name) {
  if (data.empty()) ThrowLoadError(name, "the file is empty");
  auto open = std::make_unique<OpenTiff>();
  // Must be filled before the open call, which already reads the file's header and first directory
  // through it.
  open->memory = {data.data(), data.size(), 0};
  auto options = MakeOptions(open->messages);
  open->tif.reset(TIFFClientOpenExt(name.c_str(), "r", &open->memory, MemoryRead, MemoryWrite,
                                    MemorySeek, MemoryClose, MemorySize, MemoryMap, MemoryUnmap,
                                    options.get()));
  if (!open->tif) Fail(name, open->messages, "not a readable TIFF file");
  return open;
}

// What the own reading path understands; anything else goes through libtiff's RGBA reader.
struct Layout {
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, sampleFormat = 0;
  int colourSamples = 0;  // 1 grey or palette index, 3 RGB
  int alphaSample = -1;   // sample index of the alpha channel
  bool associatedAlpha = false;
};

// Gathers the tags that choose the reading path. A missing width or height keeps its initial 0,
// while the calls ending in `Defaulted` supply the format's default for a missing tag.
Layout ReadLayout(TIFF* tif) {
  Layout l;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.sampleFormat);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
    l.photometric = l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  // Has to happen before strip or tile sizes are asked for: in RGB mode the codec hands out full
  // pixels in place of subsampled blocks, which changes those sizes.
  if (compression == COMPRESSION_JPEG && l.photometric == PHOTOMETRIC_YCBCR) {
    // libtiff's JPEG codec hands out RGB when asked to.
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    l.photometric = PHOTOMETRIC_RGB;
  }
  l.colourSamples = l.photometric == PHOTOMETRIC_RGB ? 3 : 1;
  std::uint16_t extraCount = 0;
  std::uint16_t* extraKinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
  // Extra samples follow the colour ones, and the first of them alone is considered for alpha. RGB
  // with four samples and an unassociated first extra gives `alphaSample` 3; an extra of
  // unspecified kind leaves it at -1.
  if (extraCount > 0 && extraKinds != nullptr && l.samples > l.colourSamples &&
      (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA)) {
    l.alphaSample = l.colourSamples;
    l.associatedAlpha = extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
  }
  return l;
}

// Accepts 8 or 16-bit unsigned grey and RGB, and 8-bit palettes. The other functions of this path
// rely on it: a sample is one or two whole bytes, and a palette has 256 entries. A 1-bit scan or a
// floating-point picture is turned away here.
bool OwnPathReads(const Layout& l) {
  const bool integer = l.sampleFormat == SAMPLEFORMAT_UINT || l.sampleFormat == SAMPLEFORMAT_VOID;
  const bool grey = l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE;
  return integer && l.samples >= l.colourSamples &&
         ((grey && (l.bits == 8 || l.bits == 16)) ||
          (l.photometric == PHOTOMETRIC_RGB && (l.bits == 8 || l.bits == 16)) ||
          (l.photometric == PHOTOMETRIC_PALETTE && l.bits == 8));
}

// Where each sample of a pixel goes.
enum class Target : std::uint8_t { Skip, Grey, Blue, Green, Red, Alpha, PaletteIndex };

struct Converter {
  const Layout* layout = nullptr;
  // The empty initialiser makes every entry `Skip`, so a sample that nobody assigns a target is
  // read past and dropped.
  Target targets[8] = {};  // by sample index; samples past 8 are skipped
  std::uint8_t palette[256][3] = {};  // B, G, R
  bool invert = false;  // MinIsWhite

  // `count` pixels from `src` holding `samplesPerPixel` samples each (all of them, or the one
  // plane `firstSample` of a separated picture) into bitmap row `y` from column `x`.
  void Run(const std::uint8_t* src, int samplesPerPixel, int firstSample, std::uint32_t count,
           std::uint32_t x, std::uint32_t y, Bitmap& bitmap) const {
    const int channels = bitmap.Channels();
    std::uint8_t* out = bitmap.Row(static_cast<int>(y)) + std::size_t{x} * channels;
    std::uint8_t* alpha = bitmap.HasAlpha() ? bitmap.AlphaRow(static_cast<int>(y)) + x : nullptr;
    const bool wide = layout->bits == 16;
    for (std::uint32_t i = 0; i < count; ++i, out += channels) {
      for (int k = 0; k < samplesPerPixel; ++k) {
        const int sample = firstSample + k;
        if (sample >= 8) break;
        // Interleaved RGBA, pixel 2, k = 1: sample 2 * 4 + 1 = 9, a green one. For a separated
        // plane `samplesPerPixel` is 1, so this is just the pixel number and `firstSample` alone
        // picks the target.
        const std::size_t at = std::size_t{i} * samplesPerPixel + k;
        unsigned raw;
        if (wide) {
          std::uint16_t v;  // native order: libtiff swaps on reading
          std::memcpy(&v, src + 2 * at, 2);
          raw = v;
        } else {
          raw = src[at];
        }
        const std::uint8_t v8 = wide ? Scale16To8(raw) : static_cast<std::uint8_t>(raw);
        switch (targets[sample]) {
          case Target::Skip: break;
          // Inverted after scaling to 8 bits: a stored 0 becomes 255, white. Alpha is not
          // inverted.
          case Target::Grey: out[0] = invert ? 255 - v8 : v8; break;
          case Target::Blue: out[0] = v8; break;
          case Target::Green: out[1] = v8; break;
          case Target::Red: out[2] = v8; break;
          case Target::Alpha: if (alpha) alpha[i] = v8; break;
          // Writes three bytes, so the bitmap must be BGR; the own path creates it that way for
          // palettes.
          case Target::PaletteIndex: std::memcpy(out, palette[raw & 0xFF], 3); break;
        }
      }
    }
  }
};

// Fills the converter's palette, or returns false when the file has no colour map. The three
// arrays belong to libtiff and are not freed here.
bool LoadPalette(TIFF* tif, Converter& c) {
  std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return false;
  // Some writers store 8-bit values in the 16-bit colour map.
  bool eightBit = true;
  // One entry above 255 in any of the three arrays is enough to treat the whole map as 16-bit; the
  // two scales are not mixed.
  for (int i = 0; i < 256; ++i)
    if (r[i] > 255 || g[i] > 255 || b[i] > 255) eightBit = false;
  for (int i = 0; i < 256; ++i) {
    auto scale = [&](std::uint16_t v) { return eightBit ? static_cast<std::uint8_t>(v) : Scale16To8(v); };
    c.palette[i][0] = scale(b[i]);
    c.palette[i][1] = scale(g[i]);
    c.palette[i][2] = scale(r[i]);
  }
  return true;
}

// Every strip or tile must lie inside the file; libtiff would fill a cut one with zeros or grey.
void CheckStrilesInside(TIFF* tif, const Memory& memory, const std::string& name) {
  // Strips and tiles share one index in libtiff, hence one loop for both.
  const std::uint32_t count = TIFFNumberOfStrips(tif);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t offset = TIFFGetStrileOffset(tif, i);
    const std::uint64_t bytes = TIFFGetStrileByteCount(tif, i);
    // Compared in two steps because offset + bytes could overflow. With a file of 1000 bytes,
    // offset 900 and 200 bytes, 200 > 100 refuses it.
    if (offset > memory.size || bytes > memory.size - offset)
      ThrowLoadError(name, "the TIFF data ends early (truncated file)");
  }
}

// A header of a few hundred bytes can declare strips or tiles of gigabytes (thousands of
// samples per pixel, a tile of 32768 x 32768 for a tiny picture). No buffer is allowed to
// exceed what eight 16-bit samples per pixel of the picture would take, or 64 MB when the
// picture is small, before anything is allocated.
void CheckBufferSizes(TIFF* tif, const Layout& l, const Messages& messages,
                      const std::string& name) {
  constexpr std::uint64_t kFloor = std::uint64_t{64} << 20;
  constexpr std::uint64_t kBytesPerPixel = 8 * 2;
  // A 4000 x 3000 picture may use 192,000,000 bytes; a 100 x 100 one needs 160,000 and gets the 64
  // MB floor.
  const std::uint64_t budget = std::max(kFloor, std::uint64_t{l.width} * l.height * kBytesPerPixel);
  const std::uint64_t size = TIFFIsTiled(tif) ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
  // libtiff answers 0 when the size cannot be computed, for instance because it overflows.
  if (size == 0) Fail(name, messages, "invalid TIFF strip or tile layout");
  if (size > budget)
    ThrowLoadError(name, "a TIFF strip or tile is far larger than the picture");
}

// Divides colour by alpha, rounding to nearest: 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128.
// Colour larger than its alpha would pass 255 and is capped; alpha 0 gives black, which also
// avoids a division by zero. The bitmap must have an alpha plane.
void Unpremultiply(Bitmap& bitmap) {
  const int channels = bitmap.Channels();
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* p = bitmap.Row(y);
    const std::uint8_t* a = bitmap.AlphaRow(y);
    for (int x = 0; x < bitmap.Width(); ++x, p += channels) {
      for (int c = 0; c < channels; ++c)
        p[c] = a[x] == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (p[c] * 255 + a[x] / 2) / a[x]));
    }
  }
}

// Sets up the converter from the layout, then feeds it decoded tiles or strips row by row. Expects
// a layout that `OwnPathReads` accepted and sizes already checked, since the buffers below are
// allocated from them.
Bitmap ReadOwnPath(OpenTiff& open, const Layout& l, const std::string& name) {
  TIFF* tif = open.tif.get();
  const bool grey = l.photometric != PHOTOMETRIC_RGB && l.photometric != PHOTOMETRIC_PALETTE;
  Bitmap bitmap = Bitmap::Uninitialized(static_cast<int>(l.width), static_cast<int>(l.height),
                                        grey ? PixelFormat::Gray8 : PixelFormat::Bgr24);
  // The plane has to exist before conversion starts, as the converter drops alpha samples when the
  // bitmap has none.
  if (l.alphaSample >= 0) bitmap.EnsureAlpha();
  Converter c;
  c.layout = &l;
  c.invert = l.photometric == PHOTOMETRIC_MINISWHITE;
  if (l.photometric == PHOTOMETRIC_PALETTE) {
    if (!LoadPalette(tif, c)) ThrowLoadError(name, "the TIFF palette is missing");
    c.targets[0] = Target::PaletteIndex;
  } else if (grey) {
    c.targets[0] = Target::Grey;
  } else {
    c.targets[0] = Target::Red, c.targets[1] = Target::Green, c.targets[2] = Target::Blue;
  }
  if (l.alphaSample >= 0 && l.alphaSample < 8) c.targets[l.alphaSample] = Target::Alpha;

  const bool separate = l.planar == PLANARCONFIG_SEPARATE && l.samples > 1;
  // A separated picture is read once per plane. Planes past the eighth have no target, so decoding
  // them would be wasted.
  const int planes = separate ? std::min<int>(l.samples, 8) : 1;
  const int perPixel = separate ? 1 : l.samples;
  const std::size_t sampleBytes = l.bits / 8;
  if (TIFFIsTiled(tif)) {
    std::uint32_t tw = 0, th = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    const tmsize_t tileSize = TIFFTileSize(tif);
    // The converter steps through full tile rows, so the buffer must hold tw * th pixels even
    // where the picture covers less of the tile.
    if (tw == 0 || th == 0 || tileSize <= 0 ||
        static_cast<std::uint64_t>(tileSize) < std::uint64_t{tw} * th * perPixel * sampleBytes)
      Fail(name, open.messages, "invalid TIFF tile layout");
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileSize));
    for (int plane = 0; plane < planes; ++plane)
      for (std::uint32_t y0 = 0; y0 < l.height; y0 += th)
        for (std::uint32_t x0 = 0; x0 < l.width; x0 += tw) {
          // A reported error counts as failure even when the call itself returns a size.
          if (TIFFReadTile(tif, tile.data(), x0, y0, 0, static_cast<std::uint16_t>(plane)) < 0 ||
              open.messages.failed)
            Fail(name, open.messages, "cannot read a TIFF tile");
          // Tiles at the right edge reach beyond the picture: at width 100 and tile width 64, the
          // second tile gives 36 columns, though its rows in the buffer are still 64 pixels apart.
          const std::uint32_t columns = std::min(tw, l.width - x0);
          for (std::uint32_t r = 0; r < th && y0 + r < l.height; ++r)
            c.Run(tile.data() + std::size_t{r} * tw * perPixel * sampleBytes, perPixel,
                  separate ? plane : 0, columns, x0, y0 + r, bitmap);
        }
  } else {
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // A missing tag comes back as 2^32 - 1, meaning one strip for everything; capping it at the
    // height keeps `y0` from wrapping. The lower bound of 1 keeps the loop moving.
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, l.height);
    const std::size_t rowBytes = std::size_t{l.width} * perPixel * sampleBytes;
    const tmsize_t stripSize = TIFFStripSize(tif);
    if (stripSize <= 0 || static_cast<std::size_t>(stripSize) < rowBytes)
      Fail(name, open.messages, "invalid TIFF strip layout");
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(stripSize));
    for (int plane = 0; plane < planes; ++plane)
      for (std::uint32_t y0 = 0; y0 < l.height; y0 += rowsPerStrip) {
        // The last strip may be shorter: height 100 with 32 rows a strip leaves 4 rows from y0 =
        // 96.
        const std::uint32_t rows = std::min(rowsPerStrip, l.height - y0);
        // In a separated picture the strips of one plane follow those of the plane before, so the
        // index depends on the plane too.
        const tstrile_t index = TIFFComputeStrip(tif, y0, static_cast<std::uint16_t>(plane));
        const tmsize_t got = TIFFReadEncodedStrip(tif, index, strip.data(), stripSize);
        // A strip that decodes to fewer bytes than its rows need is refused; otherwise the rest of
        // the buffer, left from the strip before, would pass for pixels.
        if (got < 0 || open.messages.failed || static_cast<std::size_t>(got) < rows * rowBytes)
          Fail(name, open.messages, "cannot read a TIFF strip");
        for (std::uint32_t r = 0; r < rows; ++r)
          c.Run(strip.data() + r * rowBytes, perPixel, separate ? plane : 0, l.width, 0, y0 + r,
                bitmap);
      }
  }
  // Waits until all planes are in: in a separated picture alpha arrives after the colour it
  // divides.
  if (l.associatedAlpha) Unpremultiply(bitmap);
  return bitmap;
}

// Anything else libtiff understands (YCbCr, CMYK, Lab, 1 to 4-bit, old JPEG): its RGBA
// reader, in stored row order.
Bitmap ReadThroughRgba(OpenTiff& open, const Layout& l, const std::string& name) {
  TIFF* tif = open.tif.get();
  char message[1024] = {};
  if (!TIFFRGBAImageOK(tif, message)) ThrowLoadError(name, message);
  TIFFRGBAImage image{};
  // The 1 asks libtiff to stop at the first read error instead of carrying on with partial pixels.
  if (!TIFFRGBAImageBegin(&image, tif, 1, message)) ThrowLoadError(name, message);
  image.req_orientation = image.orientation;  // no flips: the caller applies orientation
  std::vector<std::uint32_t> raster(std::size_t{l.width} * l.height);
  const int ok = TIFFRGBAImageGet(&image, raster.data(), l.width, l.height);
  // Taken before `TIFFRGBAImageEnd` releases the image's state.
  const bool alpha = image.alpha != 0;
  TIFFRGBAImageEnd(&image);
  if (!ok || open.messages.failed) Fail(name, open.messages, "cannot read the TIFF pixels");
  Bitmap bitmap = Bitmap::Uninitialized(static_cast<int>(l.width), static_cast<int>(l.height));
  if (alpha) bitmap.EnsureAlpha();
  for (std::uint32_t y = 0; y < l.height; ++y) {
    const std::uint32_t* in = raster.data() + std::size_t{y} * l.width;
    std::uint8_t* out = bitmap.Row(static_cast<int>(y));
    for (std::uint32_t x = 0; x < l.width; ++x, out += 3) {
      out[0] = static_cast<std::uint8_t>(TIFFGetB(in[x]));
      out[1] = static_cast<std::uint8_t>(TIFFGetG(in[x]));
      out[2] = static_cast<std::uint8_t>(TIFFGetR(in[x]));
      if (alpha) bitmap.AlphaRow(static_cast<int>(y))[x] = static_cast<std::uint8_t>(TIFFGetA(in[x]));
    }
  }
  if (alpha) Unpremultiply(bitmap);  // the RGBA reader hands out premultiplied colour
  return bitmap;
}

}  // namespace

// The order of the checks matters: the picture size bounds the buffer budget, and all three checks
// precede the first pixel buffer. The layout comes first because reading it may switch the JPEG
// colour mode.
Bitmap DecodeTiff(ByteSpan data, const std::string& name) {
  auto open = Open(data, name);
  const Layout layout = ReadLayout(open->tif.get());
  CheckLoadSize(layout.width, layout.height, name);
  CheckStrilesInside(open->tif.get(), open->memory, name);
  CheckBufferSizes(open->tif.get(), layout, open->messages, name);
  if (OwnPathReads(layout)) return ReadOwnPath(*open, layout, name);
  return ReadThroughRgba(*open, layout, name);
}

// Reads the directory alone, so a file whose pixel data is cut short can still give its size here
// and fail in `DecodeTiff`.
PictureSize TiffPictureSize(ByteSpan data, const std::string& name) {
  auto open = Open(data, name);
  std::uint32_t width = 0, height = 0;
  TIFFGetField(open->tif.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(open->tif.get(), TIFFTAG_IMAGELENGTH, &height);
  CheckLoadSize(width, height, name);
  return {static_cast<int>(width), static_cast<int>(height)};
}

void EncodeTiff(const Bitmap& bitmap, const std::filesystem::path& path,
                TiffCompression compression, int jpegQuality, const std::filesystem::path& target,
                const TiffMetadataCopy* metadata) {
  Messages messages;
  auto options = MakeOptions(messages);
  // Declared after `messages`, so if an exception leaves this function the file is closed while
  // the error handler's record still exists.
  TiffPtr tif(TIFFOpenExt(path.c_str(), "w", options.get()));
  if (!tif) ThrowSaveError(target, messages.failed ? messages.error : "cannot create the file");
  TIFF* t = tif.get();
  const bool grey = bitmap.IsGray();
  const bool alpha = bitmap.HasAlpha();
  const int colour = grey ? 1 : 3;
  const int samples = colour + (alpha ? 1 : 0);
  const bool jpeg = compression == TiffCompression::Jpeg;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(bitmap.Width()));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(bitmap.Height()));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ORIENTATION, metadata ? metadata->orientation : ORIENTATION_TOPLEFT);
  if (metadata) {
    for (const auto& [tag, text] : metadata->texts) TIFFSetField(t, tag, text.c_str());
    // Linked to the directories written after the picture.
    if (!metadata->exif.empty()) TIFFSetField(t, TIFFTAG_EXIFIFD, std::uint64_t{0});
    if (!metadata->gps.empty()) TIFFSetField(t, TIFFTAG_GPSIFD, std::uint64_t{0});
  }
  if (alpha) {
    // Bitmap colour is written as it stands, not multiplied by alpha, and this kind tells readers
    // so.
    const std::uint16_t kind = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  TIFFSetField(t, TIFFTAG_COMPRESSION, jpeg ? COMPRESSION_JPEG : COMPRESSION_NONE);
  // Must follow the compression tag: libtiff knows the JPEG settings only once that codec is
  // selected.
  if (jpeg) TIFFSetField(t, TIFFTAG_JPEGQUALITY, std::clamp(jpegQuality, 1, 100));
  if (grey) {
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  } else if (jpeg && !alpha) {
    // YCbCr with 2x2 subsampling, as a JPEG file would be; libtiff converts from RGB.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  } else {
    // Also taken for JPEG with alpha, whose four samples are stored without conversion to YCbCr.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  }
  // Asked for after the size, sample and compression tags, because libtiff derives its suggestion
  // from them.
  std::uint32_t rowsPerStrip = TIFFDefaultStripSize(t, 0);
  // With 2x2 subsampling a JPEG block row covers 16 lines, so strips are cut to a multiple of 16:
  // 45 becomes 32, and 10 becomes 16. The clamp below can break the multiple only when one strip
  // holds the whole picture, where it is allowed.
  if (jpeg) rowsPerStrip = std::max<std::uint32_t>(16, rowsPerStrip / 16 * 16);
  rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, static_cast<std::uint32_t>(bitmap.Height()));
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  // One test for all the tags set above, since the flag stays set after the first error.
  if (messages.failed) ThrowSaveError(target, messages.error);

  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.Width()) * samples;
  std::vector<std::uint8_t> strip(rowBytes * rowsPerStrip);
  for (int y0 = 0, index = 0; y0 < bitmap.Height(); y0 += static_cast<int>(rowsPerStrip), ++index) {
    const int rows = std::min<int>(static_cast<int>(rowsPerStrip), bitmap.Height() - y0);
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* in = bitmap.Row(y0 + r);
      const std::uint8_t* a = alpha ? bitmap.AlphaRow(y0 + r) : nullptr;
      std::uint8_t* out = strip.data() + rowBytes * r;
      // Interleaves one row in the file's order: BGR turns into RGB, with alpha after the colour
      // of its pixel.
      for (int x = 0; x < bitmap.Width(); ++x, in += colour) {
        if (grey) {
          *out++ = in[0];
        } else {
          *out++ = in[2], *out++ = in[1], *out++ = in[0];
        }
        if (a) *out++ = a[x];
      }
    }
    if (TIFFWriteEncodedStrip(t, static_cast<std::uint32_t>(index), strip.data(),
                              static_cast<tmsize_t>(rowBytes * rows)) < 0 ||
        messages.failed)
      ThrowSaveError(target, messages.failed ? messages.error : "cannot write a TIFF strip");
  }
  if (!TIFFWriteDirectory(t) || !TIFFFlush(t) || messages.failed)
    ThrowSaveError(target, messages.failed ? messages.error : "cannot write the TIFF directory");
  // Closed by hand, not by the deleter, so that errors raised while closing can still be reported,
  // and so that the file is complete before the metadata step opens it by path. Releasing first
  // prevents a second close.
  TIFF* raw = tif.release();
  TIFFClose(raw);
  if (messages.failed) ThrowSaveError(target, messages.error);
  if (metadata) {
    // Whatever standard exception the metadata step throws is raised again as a save error that
    // names `target`, not the path actually written.
    try {
      AppendTiffSubDirectories(path, *metadata);
    } catch (const std::exception& e) {
      ThrowSaveError(target, e.what());
    }
  }
}

}  // namespace quintaro
