/*
 * Walks the marker chain of a JPEG, reading only marker and length bytes, so the list holds
 * positions and no payload. An entry goes back in with the same source to fetch its bytes, which
 * are then told apart by their leading signature.
 */
#include "platform/codecs/jpeg_segments.h"

#include <cstring>
#include <string_view>

namespace quintaro {

namespace {

bool StartsWith(std::span<const std::uint8_t> payload, std::string_view prefix) {
  // The size test comes first, so a payload shorter than the prefix is never read past its end.
  return payload.size() >= prefix.size() &&
         std::memcmp(payload.data(), prefix.data(), prefix.size()) == 0;
}

// Markers that stand alone, without a length field.
bool IsStandalone(std::uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace

std::vector<JpegSegment> ListJpegHeaderSegments(const ByteSource& source) {
  std::vector<JpegSegment> segments;
  std::uint8_t head[4];
  if (!source.Read(0, head, 2) || head[0] != 0xFF || head[1] != 0xD8) return segments;
  std::uint64_t pos = 2;
  constexpr int kMaxSegments = 10000;
  while (segments.size() < kMaxSegments) {
    if (!source.Read(pos, head, 2) || head[0] != 0xFF) break;
    if (head[1] == 0xFF) {  // fill byte before a marker
      // One byte, not two: in FF FF E1 the second FF is the one that introduces E1.
      ++pos;
      continue;
    }
    const std::uint8_t marker = head[1];
    if (marker == 0xDA || marker == 0xD9) break;  // first scan or end of picture
    if (IsStandalone(marker)) {
      pos += 2;
      continue;
    }
    if (!source.Read(pos + 2, head + 2, 2)) break;
    const std::uint32_t length = (std::uint32_t{head[2]} << 8) | head[3];
    // The length counts its own two bytes; below 2, the size stored next would wrap around.
    if (length < 2 || pos + 2 + length > source.Size()) break;
    segments.push_back({marker, pos + 4, length - 2});
    // With a marker at 2 and length 16, the payload is the 14 bytes from 6, and the next marker is
    // at 20.
    pos += 2 + length;
  }
  return segments;
}

std::vector<std::uint8_t> ReadSegmentPayload(const ByteSource& source, const JpegSegment& segment) {
  std::vector<std::uint8_t> payload(segment.size);
  // A segment of size 0 gives an empty payload too, so empty alone does not mean failure.
  if (!source.Read(segment.offset, payload.data(), payload.size())) payload.clear();
  return payload;
}

bool IsExifPayload(std::span<const std::uint8_t> payload) {
  // The length is given because a view made from the bare literal would stop at its first NUL.
  return StartsWith(payload, std::string_view("Exif\0\0", 6));
}

bool IsXmpPayload(std::span<const std::uint8_t> payload) {
  return StartsWith(payload, std::string_view("http://ns.adobe.com/xap/1.0/\0", 29)) ||
         StartsWith(payload, std::string_view("http://ns.adobe.com/xmp/extension/\0", 35));
}

bool IsIccPayload(std::span<const std::uint8_t> payload) {
  return StartsWith(payload, std::string_view("ICC_PROFILE\0", 12));
}

}  // namespace quintaro
