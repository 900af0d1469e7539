/*
 * Makes the metadata segments of a source JPEG fit a picture made from it. MetadataMarkersForCopy
 * walks the header segments in file order and passes Exif payloads to AdaptExifForCopy, main XMP
 * packets to AdaptXmpForCopy, and ICC and other XMP segments through unchanged. Exif is patched in
 * place in a private copy, so TIFF offsets stay valid and only the tail may be cut. XMP is edited
 * as text, so its length may change.
 */
#include "platform/codecs/jpeg_metadata.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/codecs/byte_source.h"
#include "platform/codecs/jpeg_segments.h"
#include "platform/codecs/tiff_structure.h"

namespace quintaro {

namespace {

// Makes the entry hold one whole number. Only the entry's own 12 bytes (inside its directory,
// which was checked to lie inside the block) are written: an entry of another type or count,
// whose values would lie elsewhere, becomes a one-value SHORT, or LONG for a larger number.
void SetNumber(const TiffStructure& tiff, std::uint8_t* body, const TiffStructure::Entry& e,
               std::uint32_t value) {
  std::uint8_t* entry = body + e.entryOffset;
  // An entry already holding one LONG stays a LONG even for a small number. 4000 written over a
  // SHORT, or over a LONG of count 2, becomes a SHORT; 70000 becomes a LONG whatever was there.
  const bool isShort = value <= 0xFFFF && !(e.type == tiff_type::kLong && e.count == 1);
  tiff.Put16(entry + 2, isShort ? tiff_type::kShort : tiff_type::kLong);
  tiff.Put32(entry + 4, 1);
  // A SHORT fills just the first two of the four value bytes, so clearing them all leaves nothing
  // of the old value behind it.
  tiff.Put32(entry + 8, 0);
  if (isShort) tiff.Put16(entry + 8, static_cast<std::uint16_t>(value));
  else tiff.Put32(entry + 8, value);
}

// End of the bytes a directory and its out-of-line values use.
std::uint64_t DirectoryExtent(const TiffStructure::Directory& dir) {
  std::uint64_t end = dir.End();
  // Inline values lie within the directory's own entries, which End() already covers.
  for (const auto& e : dir.entries)
    if (!e.Inline()) end = std::max(end, e.valueOffset + e.valueSize);
  return end;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> AdaptExifForCopy(std::span<const std::uint8_t> payload,
                                                          int width, int height,
                                                          bool uprightPixels) {
  if (!IsExifPayload(payload)) return std::nullopt;
  std::vector<std::uint8_t> copy(payload.begin(), payload.end());
  // TIFF offsets count from here, after the Exif header. `source` reads the same bytes that `body`
  // writes, so `copy` must not be reallocated while `tiff` is in use.
  std::uint8_t* body = copy.data() + kExifHeaderSize;
  const MemorySource source(std::span<const std::uint8_t>(copy).subspan(kExifHeaderSize));
  const auto tiff = TiffStructure::Open(source);
  if (!tiff) return std::nullopt;
  const auto ifd0 = tiff->ReadDirectory(tiff->FirstDirectory());
  if (!ifd0) return std::nullopt;

  if (const auto* e = ifd0->Find(tiff_tag::kOrientation); e && uprightPixels)
    SetNumber(*tiff, body, *e, 1);

  // The end of what must survive a cut, counted from `body`; it is at least 8, the size of the
  // TIFF header. `keep` raises it for each subdirectory it can read.
  std::uint64_t keptEnd = std::max<std::uint64_t>(8, DirectoryExtent(*ifd0));
  auto keep = [&](const TiffStructure::Directory& dir, std::uint16_t pointerTag)
      -> std::optional<TiffStructure::Directory> {
    const auto* pointer = dir.Find(pointerTag);
    const auto offset = pointer ? tiff->Number(*pointer) : std::nullopt;
    // A missing or unreadable pointer leaves keptEnd as it is.
    if (!offset) return std::nullopt;
    auto sub = tiff->ReadDirectory(*offset);
    if (sub) keptEnd = std::max(keptEnd, DirectoryExtent(*sub));
    return sub;
  };
  if (const auto exif = keep(*ifd0, tiff_tag::kExifDirectory)) {
    if (const auto* e = exif->Find(tiff_tag::kPixelXDimension))
      SetNumber(*tiff, body, *e, static_cast<std::uint32_t>(width));
    if (const auto* e = exif->Find(tiff_tag::kPixelYDimension))
      SetNumber(*tiff, body, *e, static_cast<std::uint32_t>(height));
    // Called just to raise keptEnd, as is the GPS call below; the directories themselves are not
    // changed.
    keep(*exif, tiff_tag::kInteroperabilityDirectory);
  }
  keep(*ifd0, tiff_tag::kGpsDirectory);

  if (ifd0->next != 0) {
    // The thumbnail shows the old pixels, turned the old way: unlink it, and drop its bytes
    // when nothing we keep lies behind them.
    std::uint64_t thumbnailStart = ifd0->next;
    // Finds the lowest offset the thumbnail uses: its directory, its out-of-line values or its
    // image data, whichever comes first. If the directory can't be read, its own offset stands.
    if (const auto ifd1 = tiff->ReadDirectory(ifd0->next)) {
      for (const auto& e : ifd1->entries)
        if (!e.Inline()) thumbnailStart = std::min(thumbnailStart, e.valueOffset);
      const auto* data = ifd1->Find(tiff_tag::kThumbnailOffset);
      if (const auto at = data ? tiff->Number(*data) : std::nullopt)
        thumbnailStart = std::min<std::uint64_t>(thumbnailStart, *at);
    }
    tiff->Put32(body + ifd0->NextFieldOffset(), 0);
    // With keptEnd 900 and thumbnailStart 1000, everything from 900 on goes. With thumbnailStart
    // 700 the bytes stay and just the link is cleared. The second test makes sure the resize can
    // only shrink the block.
    if (thumbnailStart >= keptEnd && keptEnd < copy.size() - kExifHeaderSize)
      copy.resize(kExifHeaderSize + keptEnd);
  }
  return copy;
}

namespace {

// Replaces the number after `name` in `text` (name="N", name='N' or name>N<).
void ReplaceXmpNumber(std::string& text, std::string_view name, std::uint32_t value) {
  const std::string number = std::to_string(value);
  std::size_t from = 0;
  while ((from = text.find(name, from)) != std::string::npos) {
    std::size_t p = from + name.size();
    // Moved past the name before any `continue`, so each search starts further on and the loop
    // ends.
    from = p;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    if (p >= text.size()) break;
    char close;
    if (text[p] == '=') {
      ++p;
      while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
      if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) continue;
      close = text[p++];
    } else if (text[p] == '>') {
      ++p;
      close = '<';
    } else {
      // Neither form follows, as when the match is the start of a longer name.
      continue;
    }
    const std::size_t end = text.find(close, p);
    if (end == std::string::npos) break;
    std::string_view old(text.data() + p, end - p);
    const auto first = old.find_first_not_of(" \t\r\n");
    const auto last = old.find_last_not_of(" \t\r\n");
    // A closing tag also matches the name and '>', but usually has just whitespace before the next
    // '<', so it is passed over here.
    if (first == std::string_view::npos) continue;
    old = old.substr(first, last - first + 1);
    // Signed, fractional or otherwise non-decimal values are left alone.
    if (!std::all_of(old.begin(), old.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    // Surrounding whitespace is kept: " 4000 " with 800 becomes " 800 ". The search resumes after
    // the new number, since the text may have changed length.
    text.replace(p + first, old.size(), number);
    from = p + first + number.size();
  }
}

}  // namespace

std::vector<std::uint8_t> AdaptXmpForCopy(std::span<const std::uint8_t> payload, int width,
                                          int height, bool uprightPixels) {
  std::string text(payload.begin(), payload.end());
  if (uprightPixels) ReplaceXmpNumber(text, "tiff:Orientation", 1);
  ReplaceXmpNumber(text, "exif:PixelXDimension", static_cast<std::uint32_t>(width));
  ReplaceXmpNumber(text, "exif:PixelYDimension", static_cast<std::uint32_t>(height));
  // A longer number can push a nearly full packet over the segment limit, and Encode leaves out
  // markers above it. The unadapted packet is returned instead, with its old values.
  if (text.size() > kMaxJpegSegmentPayload) return {payload.begin(), payload.end()};
  return {text.begin(), text.end()};
}

std::vector<JpegMarker> MetadataMarkersForCopy(const std::filesystem::path& source, int width,
                                               int height, bool uprightPixels) {
  std::vector<JpegMarker> markers;
  const FileSource file(source);
  if (!file.Opened()) return markers;
  bool haveExif = false;
  // The explicit length keeps the terminating zero byte as part of the signature.
  const std::string_view mainXmp("http://ns.adobe.com/xap/1.0/\0", 29);
  for (const JpegSegment& segment : ListJpegHeaderSegments(file)) {
    if (segment.marker != 0xE1 && segment.marker != 0xE2) continue;
    std::vector<std::uint8_t> payload = ReadSegmentPayload(file, segment);
    if (segment.marker == 0xE1 && IsExifPayload(payload)) {
      // Just the first Exif block that can be adapted is carried over; one that fails does not
      // stop a later one from being tried.
      if (haveExif) continue;
      if (auto adapted = AdaptExifForCopy(payload, width, height, uprightPixels)) {
        markers.push_back({0xE1, std::move(*adapted)});
        haveExif = true;
      }
    } else if (segment.marker == 0xE1 && IsXmpPayload(payload)) {
      // XMP segments with another signature are copied byte for byte.
      const bool main = payload.size() >= mainXmp.size() &&
                        std::equal(mainXmp.begin(), mainXmp.end(), payload.begin());
      markers.push_back({0xE1, main ? AdaptXmpForCopy(payload, width, height, uprightPixels) : payload});
    } else if (segment.marker == 0xE2 && IsIccPayload(payload)) {
      markers.push_back({0xE2, std::move(payload)});
    }
  }
  return markers;
}

}  // namespace quintaro
