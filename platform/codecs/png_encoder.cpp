#include "platform/codecs/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/band_runner.h"
#include "platform/codecs/codec_support.h"

namespace quintaro {

namespace {

// Rows are compressed in groups of about this many bytes: large against deflate's 32 KB
// window (what a group cannot look back on costs a few bytes), small enough that a 24 MP
// picture makes dozens of groups for the processors to share.
constexpr std::size_t kGroupBytes = 1 << 20;
constexpr std::uint8_t kPaethFilter = 4;

struct Layout {
  int width = 0, height = 0;
  int channels = 0;  // PNG's: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
  std::size_t rowBytes() const { return static_cast<std::size_t>(width) * channels; }
};

// Row `y` of the bitmap in PNG's order of samples (RGB, alpha last).
void PngRow(const Bitmap& bitmap, int y, int channels, std::uint8_t* out) {
  const std::uint8_t* row = bitmap.Row(y);
  const std::uint8_t* alpha = bitmap.HasAlpha() ? bitmap.AlphaRow(y) : nullptr;
  const int width = bitmap.Width();
  if (bitmap.IsGray()) {
    if (alpha == nullptr) {
      std::copy(row, row + width, out);
      return;
    }
    for (int x = 0; x < width; ++x) {
      *out++ = row[x];
      *out++ = alpha[x];
    }
    return;
  }
  for (int x = 0; x < width; ++x, row += 3) {
    *out++ = row[2];
    *out++ = row[1];
    *out++ = row[0];
    if (channels == 4) *out++ = alpha[x];
  }
}

std::uint8_t PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// `out` gets the filter type and the row filtered against `above` (zeros over the first row).
void PaethFilter(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, int bpp, std::uint8_t* out) {
  *out++ = kPaethFilter;
  const std::size_t first = std::min(bytes, static_cast<std::size_t>(bpp));
  for (std::size_t i = 0; i < first; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
  for (std::size_t i = first; i < bytes; ++i)
    out[i] = static_cast<std::uint8_t>(row[i] - PaethPredictor(row[i - bpp], above[i], above[i - bpp]));
}

struct Group {
  std::vector<std::uint8_t> deflated;  // raw deflate, ended on a byte boundary (or final)
  uLong adler = 1;                     // of the group's filtered rows
  std::size_t filteredBytes = 0;
  bool failed = false;
};

void CompressGroup(const Bitmap& bitmap, const Layout& layout, int level, int firstRow, int endRow, bool last,
                   Group& group) {
  const std::size_t rowBytes = layout.rowBytes();
  std::vector<std::uint8_t> above(rowBytes, 0), current(rowBytes), filtered(rowBytes + 1);
  if (firstRow > 0) PngRow(bitmap, firstRow - 1, layout.channels, above.data());
  z_stream z{};
  // Filtered picture data: what libpng asks of zlib for it too.
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, level == 0 ? Z_DEFAULT_STRATEGY : Z_FILTERED) != Z_OK) {
    group.failed = true;
    return;
  }
  const std::size_t groupBytes = (rowBytes + 1) * static_cast<std::size_t>(endRow - firstRow);
  group.deflated.resize(deflateBound(&z, groupBytes) + 16);
  z.next_out = group.deflated.data();
  z.avail_out = static_cast<uInt>(group.deflated.size());
  for (int y = firstRow; y < endRow && !group.failed; ++y) {
    PngRow(bitmap, y, layout.channels, current.data());
    PaethFilter(current.data(), above.data(), rowBytes, layout.channels, filtered.data());
    group.adler = adler32_z(group.adler, filtered.data(), filtered.size());
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    const int flush = y + 1 < endRow ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
    const int result = deflate(&z, flush);
    // Output sized by deflateBound never runs out; a call that fills it is taken as a failure.
    if (result == Z_STREAM_ERROR || z.avail_in != 0 || z.avail_out == 0 ||
        (flush == Z_FINISH && result != Z_STREAM_END))
      group.failed = true;
    current.swap(above);
  }
  group.filteredBytes = groupBytes;
  group.deflated.resize(group.deflated.size() - z.avail_out);
  group.deflated.shrink_to_fit();  // the groups wait for each other: hold only what they made
  deflateEnd(&z);
}

void PutBigEndian(std::uint32_t value, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

class ChunkWriter {
 public:
  explicit ChunkWriter(std::FILE* out) : out_(out) {}
  // One chunk whose data is the pieces given, in order.
  void Write(const char type[4], std::initializer_list<std::pair<const std::uint8_t*, std::size_t>> pieces) {
    std::size_t length = 0;
    for (const auto& piece : pieces) length += piece.second;
    std::uint8_t head[8];
    PutBigEndian(static_cast<std::uint32_t>(length), head);
    std::copy(type, type + 4, head + 4);
    uLong crc = crc32_z(0, head + 4, 4);
    Put(head, 8);
    for (const auto& [data, size] : pieces) {
      crc = crc32_z(crc, data, size);
      Put(data, size);
    }
    std::uint8_t tail[4];
    PutBigEndian(static_cast<std::uint32_t>(crc), tail);
    Put(tail, 4);
  }
  void Put(const std::uint8_t* data, std::size_t size) {
    if (size != 0 && std::fwrite(data, 1, size, out_) != size) failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  std::FILE* out_;
  bool failed_ = false;
};

// The two bytes before a deflate stream in zlib's format: a 32 KB window, the level's class.
std::array<std::uint8_t, 2> ZlibHeader(int level) {
  const int levelClass = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
  const int cmf = 0x78;
  int flg = levelClass << 6;
  flg += 31 - (cmf * 256 + flg) % 31;
  return {static_cast<std::uint8_t>(cmf), static_cast<std::uint8_t>(flg)};
}

}  // namespace

void EncodePng(const Bitmap& bitmap, const std::filesystem::path& path, int compressionLevel,
               const std::filesystem::path& target) {
  const int level = std::clamp(compressionLevel, 0, 9);
  Layout layout;
  layout.width = bitmap.Width();
  layout.height = bitmap.Height();
  layout.channels = (bitmap.IsGray() ? 1 : 3) + (bitmap.HasAlpha() ? 1 : 0);
  const int rowsPerGroup =
      static_cast<int>(std::clamp<std::size_t>(kGroupBytes / (layout.rowBytes() + 1), 1, layout.height));
  const int groupCount = (layout.height + rowsPerGroup - 1) / rowsPerGroup;
  std::vector<Group> groups(groupCount);
  try {
    RunChunks(groupCount, 1, LogicalProcessorCount() - 1, [&](int begin, int end) {
      for (int g = begin; g < end; ++g)
        CompressGroup(bitmap, layout, level, g * rowsPerGroup, std::min(layout.height, (g + 1) * rowsPerGroup),
                      g + 1 == groupCount, groups[g]);
    });
  } catch (const std::bad_alloc&) {
    ThrowSaveError(target, "out of memory");
  }
  uLong adler = 1;
  for (const Group& group : groups) {
    if (group.failed) ThrowSaveError(target, "the picture data could not be compressed");
    adler = adler32_combine(adler, group.adler, static_cast<z_off_t>(group.filteredBytes));
  }

  OutputFile out(path, target);
  ChunkWriter writer(out.Get());
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  writer.Put(kSignature, sizeof kSignature);
  std::uint8_t header[13];
  PutBigEndian(static_cast<std::uint32_t>(layout.width), header);
  PutBigEndian(static_cast<std::uint32_t>(layout.height), header + 4);
  static constexpr std::uint8_t kColourType[] = {0, 0, 4, 2, 6};  // by channel count
  header[8] = 8;                               // bits per sample
  header[9] = kColourType[layout.channels];
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filtering, no interlace
  writer.Write("IHDR", {{header, sizeof header}});
  // A chunk per group, the zlib header before the first and the checksum after the last.
  const std::array<std::uint8_t, 2> zlibHeader = ZlibHeader(level);
  std::uint8_t checksum[4];
  PutBigEndian(static_cast<std::uint32_t>(adler), checksum);
  for (int g = 0; g < groupCount; ++g) {
    const Group& group = groups[g];
    writer.Write("IDAT", {{zlibHeader.data(), g == 0 ? zlibHeader.size() : 0},
                          {group.deflated.data(), group.deflated.size()},
                          {checksum, g + 1 == groupCount ? sizeof checksum : 0}});
  }
  writer.Write("IEND", {});
  if (writer.failed()) ThrowSaveError(target, "the file could not be written");
  out.Close();
}

}  // namespace quintaro
