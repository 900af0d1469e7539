#pragma once
// A large baseline JPEG decoded in row segments on several threads. Each segment has a
// libjpeg decompressor of its own over the same bytes, which reads the header again and
// skips to the segment's first row (rows above it are only entropy-decoded: no inverse DCT,
// upsampling or colour conversion), then decodes the segment straight into the picture.
// The output is the same, byte for byte, as one decompressor's.
//
// A later segment pays for skipping everything above it, so segments shrink downwards. The
// first thread to come decodes from the top, taking rows a little at a time; the others
// take segments from the bottom up, each only while it would end before the top decoder
// reaches that segment. With no thread free the first one decodes the whole picture in one
// pass, and no thread waits for one that starts late. Spare threads fault in the picture's
// fresh pages ahead of the decoders (without writing them), so the decoders do not wait for
// the system to clear them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/codecs/codec_support.h"
#include "platform/codecs/libjpeg_decoder.h"

namespace quintaro {

// Where a full-size decode goes, and the layout its decompressors are to give.
struct JpegRowsTarget {
  ByteSpan data;
  J_COLOR_SPACE space = JCS_EXT_BGR;
  int components = 3;
  std::uint8_t* pixels = nullptr;  // row 0 of the whole picture
  std::size_t stride = 0;
  int height = 0;
  int step = 8;  // rows of one iMCU row: a segment starts at a multiple of it
};

// How many decompressors a full-size decode of this file (its header read, its output
// worked out at full scale) should be split over: 1 for anything the split is not built for
// (progressive, arithmetic coding, more than one scan, CMYK and YCCK, a small picture, a
// call inside a band). `asked` > 0 forces that many for a picture the split suits, whatever
// its size (1: never split); 0 chooses.
int JpegDecodeSessions(const jpeg_decompress_struct& cinfo, int asked);

// The rows of one iMCU row of a header read at full scale.
int JpegRowsPerStep(const jpeg_decompress_struct& cinfo);

// Decodes the picture over up to `sessions` decompressors through the band runner. False
// when any of them met an error or a warning, or could not be made: the rows are then
// undefined, and the caller decodes again the plain way (for its message and decision).
bool DecodeJpegInSegments(const JpegRowsTarget& target, int sessions);

// Jump frame: a started decompressor's rows from its current one up to `end`, scanline s at
// pixels + s * stride; stops early (false) when `failed` is set by another thread.
bool ReadJpegRowsTo(libjpeg::Decoder* d, std::uint8_t* pixels, std::size_t stride, JDIMENSION end,
                    const std::atomic<bool>* failed);

// Jump frame: after the last row, as the plain decode ends (a missing end marker is
// harmless then, anything else after the rows is not).
bool FinishJpegRows(libjpeg::Decoder* d);

// Rows [first, end) of the picture by one decompressor that skips to `first` (a multiple
// of the step). False on any error or warning.
bool DecodeJpegRowRange(const JpegRowsTarget& target, int first, int end);

// The first rows of the segments after the first when `sessions` decompressors start at
// once and skipping a row costs `skipCost` of decoding it: each ends when the first does.
std::vector<int> PlannedSegmentStarts(int height, int step, int sessions, double skipCost);

}  // namespace quintaro
