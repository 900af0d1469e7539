#pragma once
// The marker segments at the head of a JPEG file (before the first scan), and the kinds of
// metadata payload the program cares about.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/codecs/byte_source.h"

namespace quintaro {

// A marker segment's payload holds at most this many bytes (its length field counts itself).
inline constexpr std::size_t kMaxJpegSegmentPayload = 65533;

struct JpegSegment {
  std::uint8_t marker = 0;      // 0xE1 for APP1, ...
  std::uint64_t offset = 0;     // of the payload, after the length field
  std::uint32_t size = 0;       // of the payload
};

// The segments from the start of the picture up to the first scan (or the end of the
// picture). Empty when the source is no JPEG; a malformed segment ends the list quietly.
std::vector<JpegSegment> ListJpegHeaderSegments(const ByteSource& source);

// Reads a segment's payload; empty when it cannot be read.
std::vector<std::uint8_t> ReadSegmentPayload(const ByteSource& source, const JpegSegment& segment);

// "Exif\0\0" followed by a TIFF structure (APP1).
bool IsExifPayload(std::span<const std::uint8_t> payload);
inline constexpr std::size_t kExifHeaderSize = 6;
// Adobe's XMP packet or its extension (APP1).
bool IsXmpPayload(std::span<const std::uint8_t> payload);
// A chunk of an ICC profile (APP2).
bool IsIccPayload(std::span<const std::uint8_t> payload);

}  // namespace quintaro
