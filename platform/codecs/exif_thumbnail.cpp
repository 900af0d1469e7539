/*
 * Finds the small JPEG that a photo carries in its Exif block and decides whether it can stand in
 * for the photo in a given box. The header segments are listed once per call and serve both the
 * frame size and the thumbnail bytes. The thumbnail's stored size is tested before decoding and
 * its real size again afterwards, because a reduced decode can change the dimensions. Failures end
 * in an empty result, so a caller can fall back on the picture itself.
 */
#include "platform/codecs/exif_thumbnail.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <span>

#include "platform/bitmap_ops.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/jpeg_segments.h"
#include "platform/codecs/tiff_structure.h"

namespace quintaro {

namespace {

// Start-of-frame markers: C0..CF except DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameMarker(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

struct Size {
  std::int64_t width = 0, height = 0;
};

std::optional<Size> FrameSize(const ByteSource& source, const std::vector<JpegSegment>& segments) {
  for (const JpegSegment& segment : segments) {
    if (!IsFrameMarker(segment.marker)) continue;
    std::uint8_t frame[5];
    if (segment.size < sizeof frame || !source.Read(segment.offset, frame, sizeof frame)) return std::nullopt;
    // After the precision byte come height and width, high byte first: 08 0F A0 17 70 is 4000 high
    // and 6000 wide.
    const Size size{(frame[3] << 8) | frame[4], (frame[1] << 8) | frame[2]};
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    return size;
  }
  return std::nullopt;
}

// Only the first APP1 segment with an Exif header counts: once it is found, a missing or broken
// directory ends the search with an empty result.
std::vector<std::uint8_t> ThumbnailOf(const ByteSource& source, const std::vector<JpegSegment>& segments) {
  for (const JpegSegment& segment : segments) {
    if (segment.marker != 0xE1) continue;
    const std::vector<std::uint8_t> payload = ReadSegmentPayload(source, segment);
    if (!IsExifPayload(payload)) continue;
    const std::span<const std::uint8_t> body = std::span<const std::uint8_t>(payload).subspan(kExifHeaderSize);
    const MemorySource block(body);
    const auto tiff = TiffStructure::Open(block);
    if (!tiff) return {};
    const auto ifd0 = tiff->ReadDirectory(tiff->FirstDirectory());
    // The thumbnail is described by the second directory, reached through the first one's next
    // link; 0 means there is none.
    if (!ifd0 || ifd0->next == 0) return {};
    const auto ifd1 = tiff->ReadDirectory(ifd0->next);
    if (!ifd1) return {};
    const auto* offsetEntry = ifd1->Find(tiff_tag::kThumbnailOffset);
    const auto* lengthEntry = ifd1->Find(tiff_tag::kThumbnailLength);
    if (!offsetEntry || !lengthEntry) return {};
    const auto offset = tiff->Number(*offsetEntry), length = tiff->Number(*lengthEntry);
    // Both numbers count from the start of the TIFF block. Testing the offset first keeps the
    // subtraction from wrapping.
    if (!offset || !length || *length == 0 || *offset > body.size() || *length > body.size() - *offset)
      return {};
    const auto bytes = body.subspan(*offset, *length);
    // The bytes are copied because body points into payload, which ends with this scope.
    return {bytes.begin(), bytes.end()};
  }
  return {};
}

// The picture fitted into the box as the film roll fits it: never enlarged, rounded.
Size Fitted(Size picture, int boxWidth, int boxHeight) {
  if (picture.width <= boxWidth && picture.height <= boxHeight) return picture;
  // Cross-multiplying compares the proportions without fractions. For 6000x4000 in a 200x200 box,
  // 1200000 >= 800000 picks the full width, and the height is (800000 + 3000) / 6000 = 133.
  if (picture.width * boxHeight >= picture.height * boxWidth)
    return {boxWidth, std::max<std::int64_t>(1, (picture.height * boxWidth + picture.width / 2) / picture.width)};
  return {std::max<std::int64_t>(1, (picture.width * boxHeight + picture.height / 2) / picture.height), boxHeight};
}

// The middle part of the thumbnail in the picture's proportions; nullopt when that would
// drop more than a quarter of a side.
std::optional<Rect> PictureShapedPart(Size thumbnail, Size picture) {
  Size kept = thumbnail;
  // A 160x120 thumbnail of a 6000x4000 picture is too tall (640000 against 720000), so the width
  // stays and the height becomes 643000 / 6000 = 107, with 6 rows cut above and 7 below.
  if (thumbnail.width * picture.height > thumbnail.height * picture.width)
    kept.width = (thumbnail.height * picture.width + picture.height / 2) / picture.height;
  else
    kept.height = (thumbnail.width * picture.height + picture.width / 2) / picture.width;
  if (kept.width * 4 < thumbnail.width * 3 || kept.height * 4 < thumbnail.height * 3) return std::nullopt;
  kept.width = std::max<std::int64_t>(1, kept.width);
  kept.height = std::max<std::int64_t>(1, kept.height);
  const auto left = static_cast<int>((thumbnail.width - kept.width) / 2);
  const auto top = static_cast<int>((thumbnail.height - kept.height) / 2);
  return Rect{left, top, left + static_cast<int>(kept.width) - 1, top + static_cast<int>(kept.height) - 1};
}

// The part of a thumbnail that stands for the picture, when it is turned like the picture
// and still covers the picture fitted into the box.
std::optional<Rect> UsablePart(Size thumbnail, Size picture, Size fitted) {
  const bool pictureWide = picture.width >= picture.height;
  const bool thumbnailWide = thumbnail.width >= thumbnail.height;
  // A square picture has no orientation to contradict, so it skips this test; a square thumbnail
  // counts as wide.
  if (picture.width != picture.height && pictureWide != thumbnailWide) return std::nullopt;
  const std::optional<Rect> part = PictureShapedPart(thumbnail, picture);
  if (!part || part->Width() < fitted.width || part->Height() < fitted.height) return std::nullopt;
  return part;
}

}  // namespace

std::vector<std::uint8_t> ExifThumbnailBytes(const ByteSource& source) {
  try {
    return ThumbnailOf(source, ListJpegHeaderSegments(source));
  } catch (const std::exception&) {
    return {};  // only memory exhaustion gets here: no thumbnail loses nothing
  }
}

std::optional<Bitmap> ExifThumbnailForBox(const ByteSource& source, int boxWidth, int boxHeight,
                                          const std::string& name) {
  if (boxWidth <= 0 || boxHeight <= 0) return std::nullopt;
  try {
    const std::vector<JpegSegment> segments = ListJpegHeaderSegments(source);
    const std::optional<Size> picture = FrameSize(source, segments);
    if (!picture) return std::nullopt;
    const std::vector<std::uint8_t> bytes = ThumbnailOf(source, segments);
    if (bytes.empty()) return std::nullopt;
    const Size fitted = Fitted(*picture, boxWidth, boxHeight);
    const std::string thumbnailName = name + " (embedded thumbnail)";
    const PictureSize stored = JpegPictureSize(bytes, thumbnailName);
    const std::optional<Rect> whole = UsablePart({stored.width, stored.height}, *picture, fitted);
    if (!whole) return std::nullopt;
    // A large preview is decoded reduced, to no less than its part must keep.
    const auto cover = [](std::int64_t need, std::int64_t side, std::int64_t kept) {
      // Scales what the part needs up to the whole side, rounding up. If 100 rows are needed and
      // the part keeps 1067 of 1200, (120000 + 1066) / 1067 = 113 rows are asked for.
      return static_cast<int>((need * side + kept - 1) / kept);
    };
    Bitmap decoded = DecodeJpegReduced(bytes, thumbnailName, cover(fitted.width, stored.width, whole->Width()),
                                       cover(fitted.height, stored.height, whole->Height()));
    const std::optional<Rect> part = UsablePart({decoded.Width(), decoded.Height()}, *picture, fitted);
    if (!part) return std::nullopt;
    // With nothing to trim, the decoded bitmap is returned without going through Crop.
    if (part->Width() == decoded.Width() && part->Height() == decoded.Height()) return decoded;
    return Crop(decoded, *part);
  } catch (const std::exception&) {
    // A damaged thumbnail (or no memory for it): the picture itself is decoded instead.
    return std::nullopt;
  }
}

}  // namespace quintaro
