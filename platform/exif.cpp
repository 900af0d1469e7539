/*
 * Pulls a few Exif fields out of a picture that is a TIFF structure or a JPEG carrying one.
 * ReadExif wraps the file or memory in a ByteSource, ReadExifFrom finds the TIFF header, and
 * ReadFields follows the first directory and its link to the Exif directory. Fields that are
 * missing or unusable keep the defaults of ExifInfo.
 */
#include "platform/exif.h"

#include <limits>
#include <vector>

#include "platform/codecs/byte_source.h"
#include "platform/codecs/jpeg_segments.h"
#include "platform/codecs/tiff_structure.h"

namespace quintaro {

namespace {

// A value beyond the range of int counts as absent; the cast would make it negative.
int AsDimension(std::optional<std::uint32_t> value) {
  if (!value || *value > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) return 0;
  return static_cast<int>(*value);
}

ExifInfo ReadFields(const TiffStructure& tiff) {
  ExifInfo info;
  const auto ifd0 = tiff.ReadDirectory(tiff.FirstDirectory());
  if (!ifd0) return info;
  if (const auto* e = ifd0->Find(tiff_tag::kOrientation)) {
    const auto value = tiff.Number(*e);
    if (value && *value >= 1 && *value <= 8) info.orientation = static_cast<int>(*value);
  }
  if (const auto* e = ifd0->Find(tiff_tag::kMake)) info.make = tiff.Text(*e);
  if (const auto* e = ifd0->Find(tiff_tag::kModel)) info.model = tiff.Text(*e);
  const auto* pointer = ifd0->Find(tiff_tag::kExifDirectory);
  const auto exifOffset = pointer ? tiff.Number(*pointer) : std::nullopt;
  if (!exifOffset) return info;
  const auto exif = tiff.ReadDirectory(*exifOffset);
  if (!exif) return info;
  if (const auto* e = exif->Find(tiff_tag::kDateTimeOriginal)) info.dateTimeOriginal = tiff.Text(*e);
  if (const auto* e = exif->Find(tiff_tag::kPixelXDimension)) info.width = AsDimension(tiff.Number(*e));
  if (const auto* e = exif->Find(tiff_tag::kPixelYDimension)) info.height = AsDimension(tiff.Number(*e));
  return info;
}

std::optional<ExifInfo> ReadExifFrom(const ByteSource& source) {
  try {
    if (const auto tiff = TiffStructure::Open(source)) return ReadFields(*tiff);
    for (const JpegSegment& segment : ListJpegHeaderSegments(source)) {
      // 0xE1 is APP1, which XMP uses too, so the payload needs its own test.
      if (segment.marker != 0xE1) continue;
      const std::vector<std::uint8_t> payload = ReadSegmentPayload(source, segment);
      if (!IsExifPayload(payload)) continue;
      // TIFF offsets count from the byte after the Exif header, so the source handed to Open must
      // begin exactly there.
      const MemorySource body(std::span<const std::uint8_t>(payload).subspan(kExifHeaderSize));
      if (const auto tiff = TiffStructure::Open(body)) return ReadFields(*tiff);
      // The first Exif block decides; later segments are not tried.
      return std::nullopt;
    }
  } catch (const std::exception&) {
    // Only memory exhaustion can get here; no Exif is the answer that loses nothing.
  }
  return std::nullopt;
}

}  // namespace

std::optional<ExifInfo> ReadExif(const std::filesystem::path& file) {
  const FileSource source(file);
  if (!source.Opened()) return std::nullopt;
  return ReadExifFrom(source);
}

std::optional<ExifInfo> ReadExif(std::span<const std::uint8_t> bytes) {
  return ReadExifFrom(MemorySource(bytes));
}

}  // namespace quintaro
