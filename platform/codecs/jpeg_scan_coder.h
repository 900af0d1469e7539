#pragma once
// The entropy-coded scan of a baseline JPEG from its quantized blocks, coded over stripes of
// MCU rows in parallel and joined bit for bit. Baseline Huffman coding with fixed tables is
// fully determined by the blocks: a stripe only needs the DC values the stripe above it ends
// with, which are known once every block is made. With a restart marker before every MCU row
// (so that a reader can decode rows apart) each row starts on a byte with its DC values at
// 0. The joined scan is the very one libjpeg's own coder writes, padding, byte stuffing and
// markers included.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>


#include <jpeglib.h>

namespace quintaro {

// A scan coded in stripes, each cut at the scan's byte boundaries: the bits that complete
// the byte the stripe above left open, its whole bytes (stuffed), and the bits it leaves open.
struct JpegScanStripe {
  std::uint32_t head = 0, tail = 0;
  int headBits = 0, tailBits = 0;
  std::unique_ptr<std::uint8_t[]> body;  // made for the worst case; its end is never touched
  std::size_t bodySize = 0;
};
struct JpegScan {
  std::vector<JpegScanStripe> stripes;
};

// The scan's bytes in order, in pieces, to `write`: it is joined as it is written, so it is
// never held twice. A plain function, as libjpeg's writer may leave it by longjmp.
using JpegScanWrite = void (*)(void* context, const std::uint8_t* bytes, std::size_t size);
void JoinJpegScan(const JpegScan& scan, JpegScanWrite write, void* context);

// The scan of one interleaved baseline scan over every component of `cinfo` (after its
// tables and sampling are set; blocks[c] as MakeJpegBlocksInStripes fills them), coded over
// `stripes` stripes on the band runner, with no restart markers or one before every MCU row
// (`restart_in_rows` 1, or a `restart_interval` of one row). False (and `scan` undefined)
// for other restarts, or when a block holds a value baseline coding cannot code or a table
// lacks a code: the caller then lets libjpeg code the scan, which reports it.
bool CodeJpegScanInStripes(const jpeg_compress_struct& cinfo, JBLOCKARRAY blocks[3], int stripes,
                           JpegScan& scan);

// Makes libjpeg's coder of `cinfo` (after jpeg_write_coefficients) write `scan` in place of
// coding the blocks itself. `scan` must outlive jpeg_finish_compress.
void WriteJpegScanAsCoded(jpeg_compress_struct& cinfo, const JpegScan& scan);

}  // namespace quintaro
