#include "platform/codecs/openexr_header.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

namespace quintaro {

namespace {

constexpr std::uint32_t kTiledFlag = 0x200;
constexpr std::uint32_t kMultipartFlag = 0x1000;
constexpr int kZipCompression = 3;

std::uint32_t Read32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::int32_t ReadInt(const std::uint8_t* p) { return static_cast<std::int32_t>(Read32(p)); }

// What the offset table of one part depends on.
struct Part {
  std::optional<std::int64_t> width, height;
  int compression = kZipCompression;  // what the library reads a header without it as
  std::optional<std::int64_t> tileWidth, tileHeight;
  std::optional<std::int64_t> chunkCount;
  std::int64_t pixelBytes = 0;  // all channels of one pixel, subsampling ignored
  bool tiled = false;
  std::set<std::string_view> names;  // of the attributes read so far
};

// The library's decompressors hold one block's pixels, or more, at a time; no picture the
// loader takes needs a block near this size.
constexpr std::int64_t kMaxBlockBytes = std::int64_t{256} << 20;

// The library reads a value of a known type by that type's own layout, whatever size the
// header declares, and goes on from where that layout ends: a declared size that differs
// would lead this walk and the library's apart.
std::optional<std::int32_t> FixedSize(std::string_view type) {
  struct Entry {
    std::string_view type;
    std::int32_t size;
  };
  static constexpr Entry kSizes[] = {
      {"box2i", 16},  {"box2f", 16},   {"chromaticities", 32}, {"compression", 1}, {"double", 8},
      {"envmap", 1},  {"float", 4},    {"int", 4},             {"keycode", 28},    {"lineOrder", 1},
      {"m33f", 36},   {"m33d", 72},    {"m44f", 64},           {"m44d", 128},      {"rational", 8},
      {"tiledesc", 9}, {"timecode", 8}, {"v2i", 8},            {"v2f", 8},         {"v2d", 16},
      {"v3i", 12},    {"v3f", 12},     {"v3d", 24},            {"deepImageState", 1}};
  for (const Entry& entry : kSizes)
    if (entry.type == type) return entry.size;
  return std::nullopt;
}

// Scan lines per block for each compression code the format defines.
std::optional<std::int64_t> LinesPerBlock(int compression) {
  static constexpr int kLines[] = {1, 1, 1, 16, 32, 16, 32, 32, 32, 256};
  if (compression < 0 || compression >= static_cast<int>(std::size(kLines))) return std::nullopt;
  return kLines[compression];
}

// The uncompressed bytes of one block, or 0 where the header leaves it open (in floating
// point: the factors come straight from the file and their product may pass 2^63).
double BlockBytes(const Part& part) {
  const auto bytes = static_cast<double>(part.pixelBytes);
  if (part.tiled) {
    if (!part.tileWidth || !part.tileHeight) return 0;
    return static_cast<double>(*part.tileWidth) * static_cast<double>(*part.tileHeight) * bytes;
  }
  const std::optional<std::int64_t> lines = LinesPerBlock(part.compression);
  if (!part.width || !lines) return 0;
  return static_cast<double>(*part.width) * static_cast<double>(*lines) * bytes;
}

// The offsets the library reads for a part: one a block, or as many as its chunk count
// says where that is more (a negative count is refused with the table).
std::int64_t Blocks(const Part& part) {
  std::int64_t blocks = 0;
  if (part.width && part.height) {  // else the library's default window of 64 x 64
    if (part.tiled) {
      if (part.tileWidth && part.tileHeight)
        blocks = ((*part.width + *part.tileWidth - 1) / *part.tileWidth) *
                 ((*part.height + *part.tileHeight - 1) / *part.tileHeight);
    } else if (const std::optional<std::int64_t> lines = LinesPerBlock(part.compression)) {
      blocks = (*part.height + *lines - 1) / *lines;
    }
  }
  if (part.chunkCount) return *part.chunkCount < 0 ? *part.chunkCount : std::max(*part.chunkCount, blocks);
  return blocks;
}

class HeaderWalk {
 public:
  HeaderWalk(ByteSpan data, const std::string& name) : data_(data), name_(name) {}

  void Run() {
    if (data_.size() < 8) Damaged();
    const std::uint32_t version = Read32(data_.data() + 4);
    const bool multipart = (version & kMultipartFlag) != 0;
    pos_ = 8;
    std::int64_t blocks = 0;
    do {
      Part part;
      part.tiled = (version & kTiledFlag) != 0;
      while (ReadAttribute(part)) {
      }
      if (part.width && part.height) CheckLoadSize(*part.width, *part.height, name_);
      if (BlockBytes(part) > static_cast<double>(kMaxBlockBytes))
        ThrowLoadError(name_, "the OpenEXR blocks are too large to read");
      blocks += Blocks(part);
    } while (multipart && !EndOfHeaders());
    // Eight bytes an offset, each in the file after the headers.
    if (blocks < 0 || blocks > static_cast<std::int64_t>((data_.size() - pos_) / 8))
      ThrowLoadError(name_, "the OpenEXR file is shorter than its own table of blocks");
  }

 private:
  [[noreturn]] void Damaged() const { ThrowLoadError(name_, "damaged OpenEXR header"); }

  std::string_view Text() {
    const auto* begin = data_.data() + pos_;
    const auto* end = std::find(begin, data_.data() + data_.size(), std::uint8_t{0});
    if (end == data_.data() + data_.size()) Damaged();
    pos_ += static_cast<std::size_t>(end - begin) + 1;
    return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
  }

  // A multi-part file ends its list of headers with an empty one.
  bool EndOfHeaders() {
    if (pos_ >= data_.size()) Damaged();
    if (data_[pos_] != 0) return false;
    ++pos_;
    return true;
  }

  // Reads one attribute into `part`; false at the empty name that ends a header.
  bool ReadAttribute(Part& part) {
    const std::string_view attribute = Text();
    if (attribute.empty()) return false;
    // No writer names an attribute twice, and the libraries disagree on which copy counts:
    // the block reader took the first data window of a header, the picture reader the last.
    if (!part.names.insert(attribute).second) Damaged();
    const std::string_view type = Text();
    if (data_.size() - pos_ < 4) Damaged();
    const std::int32_t size = ReadInt(data_.data() + pos_);
    pos_ += 4;
    if (size < 0 || static_cast<std::size_t>(size) > data_.size() - pos_) Damaged();
    const std::uint8_t* value = data_.data() + pos_;
    pos_ += static_cast<std::size_t>(size);

    const ByteSpan bytes(value, static_cast<std::size_t>(size));
    if (const std::optional<std::int32_t> fixed = FixedSize(type); fixed && *fixed != size) Damaged();
    if (type == "chlist" && ReadChannelList(bytes, part) != bytes.size()) Damaged();
    if (type == "stringvector") CheckStringVector(bytes);
    if (type == "preview") {
      if (size < 8) Damaged();
      const std::uint64_t pixels = std::uint64_t{Read32(value)} * Read32(value + 4);
      if (pixels != (static_cast<std::uint64_t>(size) - 8) / 4 || size % 4 != 0) Damaged();
    } else if (attribute == "dataWindow" && type == "box2i" && size == 16) {
      part.width = std::int64_t{ReadInt(value + 8)} - ReadInt(value) + 1;
      part.height = std::int64_t{ReadInt(value + 12)} - ReadInt(value + 4) + 1;
    } else if (attribute == "compression" && type == "compression" && size == 1) {
      part.compression = value[0];
    } else if (attribute == "tiles" && type == "tiledesc" && size == 9) {
      part.tileWidth = Read32(value), part.tileHeight = Read32(value + 4);
      if (*part.tileWidth < 1 || *part.tileHeight < 1) Damaged();
    } else if (attribute == "chunkCount" && type == "int" && size == 4) {
      part.chunkCount = ReadInt(value);
    } else if (attribute == "type" && type == "string") {
      const std::string_view kind(reinterpret_cast<const char*>(value), static_cast<std::size_t>(size));
      part.tiled = kind == "tiledimage" || kind == "deeptile";
    }
    return true;
  }

  // Returns the bytes a channel list takes: per channel its name, a terminating zero and 16
  // bytes (type, linearity, three reserved bytes, two samplings); an empty name ends it.
  // Adds each channel's size to the part's bytes per pixel.
  std::size_t ReadChannelList(ByteSpan list, Part& part) const {
    std::size_t at = 0;
    for (;;) {
      const auto* begin = list.data() + at;
      const auto* end = std::find(begin, list.data() + list.size(), std::uint8_t{0});
      if (end == list.data() + list.size()) Damaged();
      at += static_cast<std::size_t>(end - begin) + 1;
      if (end == begin) return at;
      if (list.size() - at < 16) Damaged();
      part.pixelBytes += ReadInt(list.data() + at) == 1 ? 2 : 4;  // half, else 32 bits
      at += 16;
    }
  }

  // Strings, each after its length: every length must fit in what is left of the value.
  void CheckStringVector(ByteSpan list) const {
    for (std::size_t at = 0; at < list.size();) {
      if (list.size() - at < 4) Damaged();
      const std::int32_t length = ReadInt(list.data() + at);
      at += 4;
      if (length < 0 || static_cast<std::size_t>(length) > list.size() - at) Damaged();
      at += static_cast<std::size_t>(length);
    }
  }

  ByteSpan data_;
  const std::string& name_;
  std::size_t pos_ = 0;
};

}  // namespace

void CheckOpenExrHeader(ByteSpan data, const std::string& name) { HeaderWalk(data, name).Run(); }

}  // namespace quintaro
