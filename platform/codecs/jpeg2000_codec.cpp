/*
 * Decodes JPEG 2000 data from memory with OpenJPEG and turns its components into an 8-bit grey or
 * BGR bitmap, with alpha where there is some. OpenHeader serves both entry points: it wires the
 * memory callbacks, rejects impossible tile counts, and only then lets the library read the
 * header. DecodeJpeg2000 next checks that the tiles are all present, decodes, and samples each
 * component through a Plane. The byte-level parsing here exists because these checks must come
 * before the library's own work.
 */
#include "platform/codecs/jpeg2000_codec.h"

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/numeric.h"

namespace quintaro {

namespace {

struct Memory {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

// OpenJPEG recognises the end of the stream by -1, not by a count of 0; shorter reads before that
// are fine.
OPJ_SIZE_T ReadFromMemory(void* out, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<Memory*>(user);
  if (m->pos >= m->size) return static_cast<OPJ_SIZE_T>(-1);
  const std::size_t count = std::min<std::size_t>(n, m->size - m->pos);
  std::memcpy(out, m->data + m->pos, count);
  m->pos += count;
  return count;
}

// Returns the distance really moved: with 10 bytes left, a skip of 25 moves 10. Going back past
// the start fails and leaves pos alone.
OPJ_OFF_T SkipInMemory(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<Memory*>(user);
  if (n < 0) {
    if (static_cast<std::uint64_t>(-n) > m->pos) return -1;
  } else if (static_cast<std::uint64_t>(n) > m->size - m->pos) {
    n = static_cast<OPJ_OFF_T>(m->size - m->pos);
  }
  m->pos = static_cast<std::size_t>(static_cast<OPJ_OFF_T>(m->pos) + n);
  return n;
}

// Seeking to exactly the end is allowed; the next read then reports the end of the stream.
OPJ_BOOL SeekInMemory(OPJ_OFF_T to, void* user) {
  auto* m = static_cast<Memory*>(user);
  if (to < 0 || static_cast<std::uint64_t>(to) > m->size) return OPJ_FALSE;
  m->pos = static_cast<std::size_t>(to);
  return OPJ_TRUE;
}

struct Messages {
  char error[300] = {};
};

// Keeps only the first message, since later ones tend to be consequences of it. The library ends
// its messages with a newline, which is dropped so the text fits into ours.
void OnError(const char* text, void* user) {
  auto* m = static_cast<Messages*>(user);
  if (m->error[0] != '\0') return;
  std::snprintf(m->error, sizeof m->error, "%s", text);
  const std::size_t n = std::strlen(m->error);
  if (n > 0 && m->error[n - 1] == '\n') m->error[n - 1] = '\0';
}

void Ignore(const char*, void*) {}

// Owns the library objects and frees whichever were created, so OpenHeader may throw at any step.
// The codec and stream keep pointers to messages and memory, so the object must stay at one
// address.
struct Decoder {
  Memory memory{};
  Messages messages;
  opj_codec_t* codec = nullptr;
  opj_stream_t* stream = nullptr;
  opj_image_t* image = nullptr;
  ~Decoder() {
    if (image) opj_image_destroy(image);
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
  }
};

// A JP2 file starts with a fixed 12-byte signature box; anything else is handled as a bare
// codestream.
bool IsJp2(ByteSpan d) {
  static constexpr std::uint8_t kSignature[] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10};
  return d.size() >= sizeof kSignature && std::memcmp(d.data(), kSignature, sizeof kSignature) == 0;
}

// Big-endian reads without bounds checks: the caller must have made sure that 2 or 4 bytes exist
// at `at`.
std::uint32_t Be16(ByteSpan d, std::size_t at) { return (std::uint32_t{d[at]} << 8) | d[at + 1]; }
std::uint32_t Be32(ByteSpan d, std::size_t at) { return (Be16(d, at) << 16) | Be16(d, at + 2); }

// The codestream: the 'jp2c' box of a JP2 file, or the data itself. Empty when not found.
ByteSpan FindCodestream(ByteSpan d) {
  if (!IsJp2(d)) return d;
  std::size_t pos = 0;
  while (pos + 8 <= d.size()) {
    std::uint64_t length = Be32(d, pos);
    const std::uint32_t type = Be32(d, pos + 4);
    std::size_t header = 8;
    // A length of 1 means the real length follows as 64 bits, making the header 16 bytes; 0 means
    // the box runs to the end of the file.
    if (length == 1) {
      if (pos + 16 > d.size()) break;
      length = (std::uint64_t{Be32(d, pos + 8)} << 32) | Be32(d, pos + 12);
      header = 16;
    } else if (length == 0) {
      length = d.size() - pos;
    }
    if (type == 0x6A703263)  // 'jp2c'; a cut box gives what is there
      return d.subspan(pos + header, std::min<std::uint64_t>(length, d.size() - pos) - header);
    // Other boxes must lie wholly inside the data. This also makes each step at least a header
    // long, so the loop ends.
    if (length < header || length > d.size() - pos) break;
    pos += static_cast<std::size_t>(length);
  }
  return {};
}

// The number of tiles the SIZ segment (right after the start of the codestream) asks for;
// 0 when it cannot be read.
std::uint64_t TileCount(ByteSpan cs) {
  // Checks for the SOC marker followed by SIZ; the fields read below end at byte 40.
  if (cs.size() < 42 || Be16(cs, 0) != 0xFF4F || Be16(cs, 2) != 0xFF51) return 0;
  const std::uint64_t width = Be32(cs, 8), height = Be32(cs, 12);
  const std::uint64_t tileWidth = Be32(cs, 24), tileHeight = Be32(cs, 28);
  const std::uint64_t tileLeft = Be32(cs, 32), tileTop = Be32(cs, 36);
  if (tileWidth == 0 || tileHeight == 0 || width <= tileLeft || height <= tileTop) return 0;
  // Rounds up, as a partly covered tile counts: width 1000 with tiles of 256 from 0 gives 1255 /
  // 256 = 4 across.
  return ((width - tileLeft + tileWidth - 1) / tileWidth) *
         ((height - tileTop + tileHeight - 1) / tileHeight);
}

// A tile-part takes at least its SOT and SOD markers.
constexpr std::uint64_t kMinTilePartBytes = 14;

// True when every tile has a tile-part and every tile-part lies inside the codestream.
// OpenJPEG leaves missing tiles black and calls the picture good.
bool TilesComplete(ByteSpan cs, std::uint64_t tileCount) {
  if (tileCount == 0 || tileCount > 65535 || cs.size() < 4 || cs[0] != 0xFF || cs[1] != 0x4F)
    return false;
  std::size_t pos = 2;
  for (;;) {  // main header segments up to the first tile-part
    if (pos + 4 > cs.size() || cs[pos] != 0xFF) return false;
    if (cs[pos + 1] == 0x90) break;
    const std::uint32_t length = Be16(cs, pos + 2);
    if (length < 2) return false;
    // The segment length counts its own two bytes but not the two of the marker.
    pos += 2 + length;
  }
  std::vector<bool> seen(static_cast<std::size_t>(tileCount), false);
  std::uint64_t found = 0;
  // Needs the 12 bytes of a whole SOT segment: tile index at 4, tile-part length at 6, counted
  // from the marker itself. Any other marker, such as the end of the codestream, stops the walk.
  while (pos + 12 <= cs.size() && cs[pos] == 0xFF && cs[pos + 1] == 0x90) {
    const std::uint32_t tile = Be16(cs, pos + 4);
    const std::uint32_t partLength = Be32(cs, pos + 6);
    if (tile >= tileCount) return false;
    // A tile may be split into several parts but counts once: with 4 tiles, parts for 0, 1, 1, 2
    // give found = 3 and the picture is refused.
    if (!seen[tile]) seen[tile] = true, ++found;
    if (partLength == 0) break;  // the last tile-part runs to the end
    if (partLength < 14 || partLength > cs.size() - pos) return false;
    pos += partLength;
  }
  return found == tileCount;
}

// Prefers the library's own message, which says more than the fallback.
[[noreturn]] void Fail(const std::string& name, const Decoder& d, const char* fallback) {
  ThrowLoadError(name, d.messages.error[0] ? d.messages.error : fallback);
}

std::unique_ptr<Decoder> OpenHeader(ByteSpan data, const std::string& name) {
  if (data.empty()) ThrowLoadError(name, "the file is empty");
  auto d = std::make_unique<Decoder>();
  d->memory = {data.data(), data.size(), 0};
  d->codec = opj_create_decompress(IsJp2(data) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  if (!d->codec) ThrowLoadError(name, "out of memory");
  opj_set_error_handler(d->codec, OnError, &d->messages);
  opj_set_warning_handler(d->codec, Ignore, nullptr);
  opj_set_info_handler(d->codec, Ignore, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(d->codec, &parameters) || !opj_decoder_set_strict_mode(d->codec, OPJ_TRUE))
    Fail(name, *d, "cannot set up the JPEG 2000 decoder");
  d->stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  if (!d->stream) ThrowLoadError(name, "out of memory");
  // No free function is given, because the Decoder owns the memory record.
  opj_stream_set_user_data(d->stream, &d->memory, nullptr);
  // OpenJPEG works out the bytes left from this length, so it must match the data the callbacks
  // serve.
  opj_stream_set_user_data_length(d->stream, data.size());
  opj_stream_set_read_function(d->stream, ReadFromMemory);
  opj_stream_set_skip_function(d->stream, SkipInMemory);
  opj_stream_set_seek_function(d->stream, SeekInMemory);
  // OpenJPEG sets up every tile while reading the header: refuse tile counts the data
  // cannot hold before it spends seconds on them.
  const ByteSpan codestream = FindCodestream(data);
  const std::uint64_t tiles = TileCount(codestream);
  // The first test also keeps the product small. A count of 0 passes here and is left to the
  // header reader; CheckTiles refuses it before decoding.
  if (tiles > 65535 || tiles * kMinTilePartBytes > codestream.size())
    ThrowLoadError(name, "the JPEG 2000 data ends early or lacks tiles (truncated file)");
  if (!opj_read_header(d->stream, d->codec, &d->image) || !d->image)
    Fail(name, *d, "damaged JPEG 2000 header");
  const opj_image_t& im = *d->image;
  if (im.x1 <= im.x0 || im.y1 <= im.y0) ThrowLoadError(name, "invalid JPEG 2000 picture size");
  // The corners are unsigned 32-bit values, so the difference is passed on in 64 bits, and only
  // after the test above has shown it to be positive.
  CheckLoadSize(std::int64_t{im.x1} - im.x0, std::int64_t{im.y1} - im.y0, name);
  if (im.numcomps == 0) ThrowLoadError(name, "the JPEG 2000 picture has no components");
  return d;
}

// Kept apart from OpenHeader so that asking for the size does not require every tile to be
// present.
void CheckTiles(ByteSpan data, const std::string& name) {
  const ByteSpan codestream = FindCodestream(data);
  if (!TilesComplete(codestream, TileCount(codestream)))
    ThrowLoadError(name, "the JPEG 2000 data ends early or lacks tiles (truncated file)");
}

// Reads component samples at picture coordinates as unsigned values 0..max.
struct Plane {
  const opj_image_comp_t* comp = nullptr;
  std::int64_t offset = 0;  // added to signed samples
  std::int64_t max = 0;
  std::int64_t At(std::uint32_t px, std::uint32_t py) const {  // absolute grid coordinates
    // Dividing by dx makes neighbouring pixels share a subsampled value. The component's origin is
    // rounded up, so the first pixel can fall before it: px 1 with dx 2 and x0 1 gives 0 - 1 = -1,
    // which the clamp turns into 0.
    std::int64_t cx = static_cast<std::int64_t>(px / comp->dx) - comp->x0;
    std::int64_t cy = static_cast<std::int64_t>(py / comp->dy) - comp->y0;
    cx = std::clamp<std::int64_t>(cx, 0, comp->w - 1);
    cy = std::clamp<std::int64_t>(cy, 0, comp->h - 1);
    return std::clamp<std::int64_t>(comp->data[cy * comp->w + cx] + offset, 0, max);
  }
  // Expects v within 0..max, as At returns it.
  std::uint8_t Byte(std::int64_t v) const { return ScaleToByte(static_cast<std::uint64_t>(v), max); }
};

}  // namespace

Bitmap DecodeJpeg2000(ByteSpan data, const std::string& name) {
  auto d = OpenHeader(data, name);
  CheckTiles(data, name);
  // Both calls must succeed: the second finishes reading the codestream, so damage found there
  // also refuses the picture.
  if (!opj_decode(d->codec, d->stream, d->image) || !opj_end_decompress(d->codec, d->stream))
    Fail(name, *d, "damaged JPEG 2000 data");
  const opj_image_t& im = *d->image;
  // Components after the fourth are ignored.
  const int count = static_cast<int>(std::min<OPJ_UINT32>(im.numcomps, 4));
  Plane planes[4];
  for (int i = 0; i < count; ++i) {
    const opj_image_comp_t& c = im.comps[i];
    if (!c.data || c.w == 0 || c.h == 0 || c.dx == 0 || c.dy == 0 || c.prec < 1 || c.prec > 31)
      ThrowLoadError(name, "unsupported JPEG 2000 component layout");
    planes[i].comp = &c;
    // The limit of 31 bits keeps these shifts well inside 64 bits. An 8-bit component has max 255,
    // and if signed gets offset 128, moving -128..127 to 0..255.
    planes[i].max = (std::int64_t{1} << c.prec) - 1;
    planes[i].offset = c.sgnd ? (std::int64_t{1} << (c.prec - 1)) : 0;
  }
  const bool colour = count >= 3;
  const bool hasAlpha = count == 2 || count == 4;
  // sYCC, either declared or told by subsampled chroma without a declared colour space.
  const bool ycc = colour && (im.color_space == OPJ_CLRSPC_SYCC || im.color_space == OPJ_CLRSPC_EYCC ||
                              ((im.color_space == OPJ_CLRSPC_UNKNOWN || im.color_space == OPJ_CLRSPC_UNSPECIFIED) &&
                               im.comps[0].dx == 1 && im.comps[1].dx != 1));
  const int width = static_cast<int>(im.x1 - im.x0), height = static_cast<int>(im.y1 - im.y0);
  Bitmap bitmap = Bitmap::Uninitialized(width, height, colour ? PixelFormat::Bgr24 : PixelFormat::Gray8);
  if (hasAlpha) bitmap.EnsureAlpha();
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = bitmap.Row(y);
    std::uint8_t* alpha = hasAlpha ? bitmap.AlphaRow(y) : nullptr;
    // Plane works in grid coordinates, so the picture's origin is added back; without it
    // subsampled components would shift when the origin is not 0.
    const std::uint32_t py = im.y0 + static_cast<std::uint32_t>(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t px = im.x0 + static_cast<std::uint32_t>(x);
      if (!colour) {
        out[x] = planes[0].Byte(planes[0].At(px, py));
      } else if (!ycc) {
        out[3 * x + 2] = planes[0].Byte(planes[0].At(px, py));
        out[3 * x + 1] = planes[1].Byte(planes[1].At(px, py));
        out[3 * x + 0] = planes[2].Byte(planes[2].At(px, py));
      } else {
        const double luma = static_cast<double>(planes[0].At(px, py));
        // Chroma is stored around its middle value, 128 for 8 bits. Luma 100 with a red chroma of
        // 178 gives cr = 50 and red 100 + 70.1, rounded to 170.
        const double half = static_cast<double>((planes[1].max + 1) / 2);
        const double cb = static_cast<double>(planes[1].At(px, py)) - half;
        const double cr = static_cast<double>(planes[2].At(px, py)) - half;
        const double max = static_cast<double>(planes[0].max);
        // The sums can leave the range, for example 250 + 70.1, so they are clamped to luma's
        // range before the cast and the scaling to a byte.
        auto level = [&](double v) {
          return planes[0].Byte(static_cast<std::int64_t>(ClampFinite(RoundHalfEven(v), 0.0, max)));
        };
        out[3 * x + 2] = level(luma + 1.402 * cr);
        out[3 * x + 1] = level(luma - 0.344136 * cb - 0.714136 * cr);
        out[3 * x + 0] = level(luma + 1.772 * cb);
      }
      // Alpha is the last component used: the second of two or the fourth of four.
      if (alpha) alpha[x] = planes[count - 1].Byte(planes[count - 1].At(px, py));
    }
  }
  return bitmap;
}

// Reads no tile data, so a size can be returned for a file that DecodeJpeg2000 then refuses as
// incomplete.
PictureSize Jpeg2000PictureSize(ByteSpan data, const std::string& name) {
  auto d = OpenHeader(data, name);
  return {static_cast<int>(d->image->x1 - d->image->x0), static_cast<int>(d->image->y1 - d->image->y0)};
}

}  // namespace quintaro
