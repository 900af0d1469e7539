/*
 * Moves a photograph's descriptive fields into a TIFF in two steps, before and after the picture
 * is written. The first reads them from a TIFF, or from the Exif segment of a JPEG, into copies
 * whose values are held in little-endian order whatever the source used. The second opens the
 * finished file, turns the values into that file's byte order, appends the Exif and GPS
 * directories and patches the links to them. It writes only those two directories, so the texts
 * and the orientation must already be in the picture's first directory.
 */
#include "platform/codecs/tiff_metadata_copy.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/codecs/byte_source.h"
#include "platform/codecs/jpeg_segments.h"
#include "platform/codecs/tiff_structure.h"

namespace quintaro {

namespace {

// Text tags of the first directory that describe the photograph, not its pixels.
constexpr std::uint16_t kTextTags[] = {
    0x010E,  // ImageDescription
    0x010F,  // Make
    0x0110,  // Model
    0x0131,  // Software
    0x0132,  // DateTime
    0x013B,  // Artist
    0x8298,  // Copyright
};

constexpr std::uint16_t kMakerNote = 0x927C;
// A single value larger than this is no camera field worth carrying.
constexpr std::uint64_t kMaxValueBytes = 64 * 1024;

constexpr std::uint16_t kLongType = 4;

// The size of the units whose bytes turn around with the byte order; 0 for types not copied.
std::size_t UnitSize(std::uint16_t type) {
  // The unit is what turns around, not the whole value. The RATIONAL 1/125, big-endian 00 00 00 01
  // 00 00 00 7D, must become 01 00 00 00 7D 00 00 00; turned as one 8-byte unit it would also swap
  // numerator and denominator.
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;    // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                    // SHORT, SSHORT
    case 4: case 9: case 11: return 4;           // LONG, SLONG, FLOAT
    case 5: case 10: return 4;                   // RATIONAL, SRATIONAL: two LONGs each
    case 12: return 8;                           // DOUBLE
    default: return 0;                           // pointers (IFD) and unknown types
  }
}

// Its own inverse, so the same call serves for reading a big-endian source and for writing a
// big-endian target.
void TurnUnits(std::vector<std::uint8_t>& bytes, std::size_t unit) {
  if (unit <= 1) return;
  for (std::size_t i = 0; i + unit <= bytes.size(); i += unit) std::reverse(bytes.begin() + i, bytes.begin() + i + unit);
}

TiffEntryCopy LongEntry(std::uint16_t tag, std::uint32_t value) {
  return {tag, kLongType, 1,
          {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
           static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)}};
}

class Reader {
 public:
  Reader(const ByteSource& source, const TiffStructure& tiff) : source_(source), tiff_(tiff) {}

  std::optional<TiffEntryCopy> Copy(const TiffStructure::Entry& e) const {
    const std::size_t unit = UnitSize(e.type);
    // The size limit is tested before the buffer is allocated, so a damaged count cannot ask for a
    // huge one.
    if (unit == 0 || e.count == 0 || e.valueSize == 0 || e.valueSize > kMaxValueBytes) return std::nullopt;
    TiffEntryCopy copy{e.tag, e.type, e.count, std::vector<std::uint8_t>(e.valueSize)};
    if (!source_.Read(e.valueOffset, copy.value.data(), copy.value.size())) return std::nullopt;
    if (!tiff_.LittleEndian()) TurnUnits(copy.value, unit);
    return copy;
  }

  // The copyable entries of the directory a pointer entry of IFD0 names.
  std::vector<TiffEntryCopy> SubDirectory(const TiffStructure::Directory& ifd0, std::uint16_t pointer,
                                          const std::vector<std::uint16_t>& leftOut) const {
    // A missing pointer, an unreadable offset and an unreadable directory all give an empty list,
    // which later steps take as "write no directory". An entry that cannot be copied is dropped
    // alone and the rest are kept.
    std::vector<TiffEntryCopy> entries;
    const auto* e = ifd0.Find(pointer);
    const auto offset = e ? tiff_.Number(*e) : std::nullopt;
    const auto dir = offset ? tiff_.ReadDirectory(*offset) : std::nullopt;
    if (!dir) return entries;
    for (const TiffStructure::Entry& entry : dir->entries) {
      if (std::find(leftOut.begin(), leftOut.end(), entry.tag) != leftOut.end()) continue;
      if (auto copy = Copy(entry)) entries.push_back(std::move(*copy));
    }
    return entries;
  }

 private:
  const ByteSource& source_;
  const TiffStructure& tiff_;
};

std::optional<TiffMetadataCopy> FromStructure(const ByteSource& source, const TiffStructure& tiff, int width,
                                              int height, bool uprightPixels) {
  const auto ifd0 = tiff.ReadDirectory(tiff.FirstDirectory());
  if (!ifd0) return std::nullopt;
  const Reader reader(source, tiff);
  TiffMetadataCopy copy;
  for (const std::uint16_t tag : kTextTags) {
    const auto* e = ifd0->Find(tag);
    // Type 2 is ASCII.
    if (!e || e->type != 2) continue;
    if (std::string text = tiff.Text(*e); !text.empty()) copy.texts.emplace_back(tag, std::move(text));
  }
  // Upright pixels keep the default 1, since the old value would make a viewer turn them a second
  // time. A value outside 1..8 also leaves 1.
  if (!uprightPixels) {
    if (const auto* e = ifd0->Find(tiff_tag::kOrientation)) {
      const auto value = tiff.Number(*e);
      if (value && *value >= 1 && *value <= 8) copy.orientation = static_cast<int>(*value);
    }
  }
  copy.exif = reader.SubDirectory(*ifd0, tiff_tag::kExifDirectory,
                                  {tiff_tag::kInteroperabilityDirectory, kMakerNote, tiff_tag::kPixelXDimension,
                                   tiff_tag::kPixelYDimension});
  // The new dimensions are added only beside fields that were really copied. Otherwise a source
  // without Exif would gain a directory of nothing but sizes, and the emptiness test below could
  // not return nullopt.
  if (!copy.exif.empty()) {
    copy.exif.push_back(LongEntry(tiff_tag::kPixelXDimension, static_cast<std::uint32_t>(width)));
    copy.exif.push_back(LongEntry(tiff_tag::kPixelYDimension, static_cast<std::uint32_t>(height)));
  }
  copy.gps = reader.SubDirectory(*ifd0, tiff_tag::kGpsDirectory, {});
  // TIFF wants entries in ascending tag order, and the two dimensions were just appended at the
  // end.
  for (auto* entries : {&copy.exif, &copy.gps})
    std::stable_sort(entries->begin(), entries->end(),
                     [](const TiffEntryCopy& a, const TiffEntryCopy& b) { return a.tag < b.tag; });
  if (copy.texts.empty() && copy.exif.empty() && copy.gps.empty() && copy.orientation == 1) return std::nullopt;
  return copy;
}

// The directory's bytes as they lie from `at` in a file of the given byte order: the count,
// the entries, a zero link, then the values that do not fit into their entries.
std::vector<std::uint8_t> DirectoryBytes(const std::vector<TiffEntryCopy>& entries, std::uint32_t at, bool little) {
  const auto put16 = [little](std::uint8_t* p, std::uint16_t v) {
    p[little ? 0 : 1] = static_cast<std::uint8_t>(v);
    p[little ? 1 : 0] = static_cast<std::uint8_t>(v >> 8);
  };
  const auto put32 = [little](std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[little ? i : 3 - i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // Count, 12 bytes an entry, and the next-directory link, which stays zero from the fill. Two
  // entries make 2 + 24 + 4 = 30 bytes.
  const std::size_t head = 2 + 12 * entries.size() + 4;
  std::vector<std::uint8_t> bytes(head, 0);
  put16(bytes.data(), static_cast<std::uint16_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TiffEntryCopy& e = entries[i];
    std::vector<std::uint8_t> value = e.value;
    if (!little) TurnUnits(value, UnitSize(e.type));
    std::uint8_t* p = bytes.data() + 2 + 12 * i;
    put16(p, e.tag);
    put16(p + 2, e.type);
    put32(p + 4, e.count);
    // Up to four bytes sit in the entry itself, left-justified in either byte order, with the
    // remainder zero.
    if (value.size() <= 4) {
      std::copy(value.begin(), value.end(), p + 8);
    } else {
      if (bytes.size() % 2) bytes.push_back(0);  // values start on a word boundary
      const std::size_t offset = bytes.size();
      // Offsets count from the start of the file: with `at` 1000 and a 30-byte head, the first
      // outside value is at 1030. The address is worked out afresh because the padding push_back
      // may have moved the buffer and left `p` dangling.
      put32(bytes.data() + 2 + 12 * i + 8, static_cast<std::uint32_t>(at + offset));
      bytes.insert(bytes.end(), value.begin(), value.end());
    }
  }
  if (bytes.size() % 2) bytes.push_back(0);
  return bytes;
}

}  // namespace

std::optional<TiffMetadataCopy> TiffMetadataForCopy(const std::filesystem::path& source, int width, int height,
                                                    bool uprightPixels) {
  try {
    const FileSource file(source);
    if (!file.Opened()) return std::nullopt;
    if (const auto tiff = TiffStructure::Open(file)) return FromStructure(file, *tiff, width, height, uprightPixels);
    for (const JpegSegment& segment : ListJpegHeaderSegments(file)) {
      // 0xE1 is APP1, which also carries other data such as XMP, hence the payload test that
      // follows.
      if (segment.marker != 0xE1) continue;
      const std::vector<std::uint8_t> payload = ReadSegmentPayload(file, segment);
      if (!IsExifPayload(payload)) continue;
      // Offsets inside an Exif block count from its TIFF header, so the prefix is cut off to make
      // them valid positions in `body`.
      const MemorySource body(std::span<const std::uint8_t>(payload).subspan(kExifHeaderSize));
      const auto tiff = TiffStructure::Open(body);
      if (!tiff) return std::nullopt;
      return FromStructure(body, *tiff, width, height, uprightPixels);
    }
  } catch (const std::exception&) {
    // A source whose metadata cannot be read gives a picture without it.
  }
  return std::nullopt;
}

void AppendTiffSubDirectories(const std::filesystem::path& file, const TiffMetadataCopy& copy) {
  if (copy.exif.empty() && copy.gps.empty()) return;
  const auto fail = [&file](const char* what) {
    throw std::runtime_error("cannot add the Exif to \"" + file.string() + "\": " + what);
  };
  // Opening with both in and out keeps the existing picture; out alone would truncate it.
  std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
  if (!stream) fail("the file does not open");
  {
    const FileSource source(file);
    const auto tiff = source.Opened() ? TiffStructure::Open(source) : std::nullopt;
    const auto ifd0 = tiff ? tiff->ReadDirectory(tiff->FirstDirectory()) : std::nullopt;
    if (!ifd0) fail("no TIFF directory");
    std::uint64_t end = source.Size();
    for (const auto& [pointer, entries] : {std::pair{tiff_tag::kExifDirectory, &copy.exif},
                                           std::pair{tiff_tag::kGpsDirectory, &copy.gps}}) {
      if (entries->empty()) continue;
      const TiffStructure::Entry* e = ifd0->Find(pointer);
      // The link is patched in place, so the entry must hold exactly one value within its own
      // bytes.
      if (!e || e->count != 1 || !e->Inline()) fail("no entry to link the directory from");
      // This padding must agree with the zero byte put into the stream below. For a 1001-byte file
      // `end` becomes 1002, one zero is written, and the directory lands at 1002 as its link says.
      end += end % 2;
      if (end > 0xFFFF'0000u) fail("the file is too large");
      const std::vector<std::uint8_t> directory =
          DirectoryBytes(*entries, static_cast<std::uint32_t>(end), tiff->LittleEndian());
      std::uint8_t link[4];
      tiff->Put32(link, static_cast<std::uint32_t>(end));
      // An entry's value follows its tag, type and count: 2 + 2 + 4 = 8 bytes in.
      stream.seekp(static_cast<std::streamoff>(e->entryOffset + 8));
      stream.write(reinterpret_cast<const char*>(link), 4);
      stream.seekp(0, std::ios::end);
      if (static_cast<std::uint64_t>(stream.tellp()) % 2) stream.put('\0');
      stream.write(reinterpret_cast<const char*>(directory.data()), static_cast<std::streamsize>(directory.size()));
      end += directory.size();
    }
  }
  stream.flush();
  // Stream errors persist, so this one test after the flush covers all the writes above.
  if (!stream) fail("writing failed");
}

}  // namespace quintaro
