/*
 * Walks the directories of a classic TIFF structure without loading the rest of the source. Open
 * settles the byte order from the header and notes where the first directory lies; ReadDirectory
 * turns an offset into entries, and Number and Text fetch a value only when asked. Multi-byte
 * fields go through Get16 and Get32, which follow the byte order Open found. The object keeps just
 * a pointer to the source, so the source must outlive it.
 */
#include "platform/codecs/tiff_structure.h"

namespace quintaro {

namespace {

// An unknown type gives 0, which makes the entry's valueSize 0 and so keeps Number and Text away
// from its value.
std::uint64_t TypeSize(std::uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;   // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                   // SHORT, SSHORT
    case 4: case 9: case 11: case 13: return 4; // LONG, SLONG, FLOAT, IFD
    case 5: case 10: case 12: return 8;         // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;
  }
}

// A directory with more entries than this is taken for garbage.
constexpr std::uint16_t kMaxEntries = 4096;

}  // namespace

// The first match wins when a tag occurs twice. The pointer leads into `entries`, so it dies with
// the directory.
const TiffStructure::Entry* TiffStructure::Directory::Find(std::uint16_t tag) const {
  for (const Entry& e : entries)
    if (e.tag == tag) return &e;
  return nullptr;
}

std::optional<TiffStructure> TiffStructure::Open(const ByteSource& source) {
  std::uint8_t header[8];
  if (!source.Read(0, header, sizeof header)) return std::nullopt;
  bool little;
  if (header[0] == 'I' && header[1] == 'I' && header[2] == 42 && header[3] == 0)
    little = true;
  else if (header[0] == 'M' && header[1] == 'M' && header[2] == 0 && header[3] == 42)
    little = false;
  else
    return std::nullopt;
  // Built with a first offset of 0 because Get32 needs an object that already knows the byte
  // order.
  TiffStructure t(source, little, 0);
  t.first_ = t.Get32(header + 4);
  return t;
}

std::optional<TiffStructure::Directory> TiffStructure::ReadDirectory(std::uint32_t offset) const {
  std::uint8_t countBytes[2];
  // The header fills bytes 0 to 7, so no directory can start there; a `next` of 0 is refused by
  // the same test.
  if (offset < 8 || !source_->Read(offset, countBytes, 2)) return std::nullopt;
  const std::uint16_t count = Get16(countBytes);
  if (count > kMaxEntries) return std::nullopt;
  // Twelve bytes per entry and four for the next offset, read at once: a directory cut short
  // anywhere is refused whole.
  std::vector<std::uint8_t> raw(std::size_t{count} * 12 + 4);
  if (!source_->Read(std::uint64_t{offset} + 2, raw.data(), raw.size())) return std::nullopt;
  Directory dir;
  dir.offset = offset;
  dir.entries.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t* p = raw.data() + std::size_t{i} * 12;
    Entry e;
    e.tag = Get16(p);
    e.type = Get16(p + 2);
    e.count = Get32(p + 4);
    e.entryOffset = std::uint64_t{offset} + 2 + std::uint64_t{i} * 12;
    e.valueSize = TypeSize(e.type) * e.count;
    // Two SHORTs take 4 bytes and lie in the entry itself, at entryOffset + 8; three take 6, so
    // that field holds an offset instead.
    e.valueOffset = e.Inline() ? e.entryOffset + 8 : Get32(p + 8);
    // The first test keeps the subtraction in the second from wrapping.
    if (e.valueOffset > source_->Size() || e.valueSize > source_->Size() - e.valueOffset)
      e.valueSize = 0;  // points outside: keep the entry, ignore its value
    dir.entries.push_back(e);
  }
  dir.next = Get32(raw.data() + std::size_t{count} * 12);
  return dir;
}

std::optional<std::uint32_t> TiffStructure::Number(const Entry& entry) const {
  if (entry.count == 0 || entry.valueSize == 0) return std::nullopt;
  std::uint8_t v[4];
  switch (entry.type) {
    case 1:
      if (!source_->Read(entry.valueOffset, v, 1)) return std::nullopt;
      return v[0];
    case tiff_type::kShort:
      if (!source_->Read(entry.valueOffset, v, 2)) return std::nullopt;
      return Get16(v);
    case tiff_type::kLong:
    case tiff_type::kIfd:  // a directory pointer, as libtiff writes the Exif and GPS links
      if (!source_->Read(entry.valueOffset, v, 4)) return std::nullopt;
      return Get32(v);
    default:
      return std::nullopt;
  }
}

std::string TiffStructure::Text(const Entry& entry) const {
  if (entry.type != 2 || entry.valueSize == 0) return {};
  // ReadDirectory has held valueSize within the source's size, which bounds this allocation.
  std::string text(entry.valueSize, '\0');
  if (!source_->Read(entry.valueOffset, text.data(), text.size())) return {};
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::uint16_t TiffStructure::Get16(const std::uint8_t* p) const {
  return little_ ? static_cast<std::uint16_t>(p[0] | (p[1] << 8))
                 : static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t TiffStructure::Get32(const std::uint8_t* p) const {
  return little_ ? (std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                    (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24))
                 : ((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                    (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]});
}

void TiffStructure::Put16(std::uint8_t* p, std::uint16_t v) const {
  if (little_) {
    p[0] = static_cast<std::uint8_t>(v), p[1] = static_cast<std::uint8_t>(v >> 8);
  } else {
    p[0] = static_cast<std::uint8_t>(v >> 8), p[1] = static_cast<std::uint8_t>(v);
  }
}

void TiffStructure::Put32(std::uint8_t* p, std::uint32_t v) const {
  for (int i = 0; i < 4; ++i) {
    // Little-endian shifts by 0, 8, 16, 24; big-endian by 24, 16, 8, 0.
    const int shift = little_ ? 8 * i : 8 * (3 - i);
    p[i] = static_cast<std::uint8_t>(v >> shift);
  }
}

}  // namespace quintaro
