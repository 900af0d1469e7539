// The marker segments at the head of a JPEG: any bytes give segments that lie inside the
// file, one after the other, each of them readable, never a crash.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/codecs/jpeg_segments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintaro;
  const MemorySource source(std::span<const std::uint8_t>(data, size));
  std::uint64_t end = 0;
  for (const JpegSegment& segment : ListJpegHeaderSegments(source)) {
    if (segment.offset < end + 4 || segment.offset + segment.size > size)
      fuzz::Fault("a segment overlaps the one before or lies outside the file");
    if (segment.size > kMaxJpegSegmentPayload) fuzz::Fault("a segment is larger than a segment can be");
    end = segment.offset + segment.size;
    const std::vector<std::uint8_t> payload = ReadSegmentPayload(source, segment);
    if (payload.size() != segment.size) fuzz::Fault("a listed segment cannot be read");
    IsExifPayload(payload);
    IsXmpPayload(payload);
    IsIccPayload(payload);
  }
  return 0;
}
