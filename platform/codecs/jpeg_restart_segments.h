#pragma once
// A baseline JPEG with a restart marker before every iMCU row (as our own working copies are
// written) decoded over several threads, none of them decoding a row above its own part.
//
// A restart sets the DC predictions back to 0, so the entropy data after a marker decodes
// without what lies above it. Each part is decoded by a decompressor of its own from the
// file's header (its height cut to the part) and the data from a marker on. A part starts
// one iMCU row above its first row and ends one below its last, where the picture goes on:
// chroma upsampling reads a row of context on either side, and the rows of the part then
// come out byte for byte as one decompressor gives them. A decompressor expects RST0 first,
// so a part's decode starts after every eighth marker.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/codecs/jpeg_row_segments.h"

namespace quintaro {

// Where the iMCU rows of a file begin.
struct JpegRestartRows {
  std::size_t entropyStart = 0;  // the first byte after the start-of-scan segment
  std::size_t heightAt = 0;      // the frame header's height field
  std::vector<std::size_t> rowStarts;  // the first entropy byte of each iMCU row
};

// The rows of a file whose header `cinfo` has read (from `data`, its source still after the
// start of scan): set only for a single-scan baseline file with a restart marker before
// every iMCU row, each numbered in turn and all of them present. Anything else: nothing, and
// the file is decoded as any other.
std::optional<JpegRestartRows> FindJpegRestartRows(ByteSpan data, const jpeg_decompress_struct& cinfo);

// The first iMCU row of each part after the first when `rows` rows are split in `parts`:
// near equal, each after a multiple of eight markers.
std::vector<int> RestartPartStarts(int rows, int parts);

// Decodes the picture in up to `parts` parts through the band runner. False when any part
// met an error or a warning: the rows are then undefined, and the caller decodes again the
// plain way (for its message and decision).
bool DecodeJpegAtRestarts(const JpegRowsTarget& target, const JpegRestartRows& rows, int parts);

}  // namespace quintaro
