#pragma once
// The quantized DCT blocks of a colour picture, as libjpeg's own compressor makes them, made
// over horizontal stripes in parallel. Colour conversion, downsampling and the DCT are most
// of the work of encoding a JPEG; only the entropy coding after them must run in order.
// Each stripe starts on a row of whole MCUs, so its blocks are the very blocks a compressor
// of the whole picture makes there, and the file written from them has the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include <jpeglib.h>

namespace quintaro {

// Baseline 4:2:0 at libjpeg's `quality` for BGR rows: the settings of every JPEG we write in
// colour. Called after the compressor's size and input format are set.
void SetColourJpegSettings(jpeg_compress_struct& cinfo, int quality, bool writeJfif);

struct BgrRows {
  const std::uint8_t* pixels = nullptr;
  std::size_t stride = 0;
  int width = 0, height = 0;
};

// The MCUs across and down a colour picture of width x height in the settings above.
int JpegMcusAcross(int width);
int JpegMcusDown(int height);

// Told, in order and one call at a time, that every row above `endRow` is made into blocks:
// the caller may let go of those rows.
using JpegRowsDone = std::function<void(int endRow)>;

// Fills blocks[c] (the block rows of component c, MCU-padded: JpegMcusDown * v_samp rows of
// JpegMcusAcross * h_samp blocks) with the blocks of `rows` at `quality`, made over `stripes`
// stripes. At most one band a processor works on them, each taking the next stripe from the
// top, so the rows are used up from the top down; with `rowsDone`, no stripe is begun far
// below the first one not yet made. False with `error` set when a stripe's compressor failed.
bool MakeJpegBlocksInStripes(const BgrRows& rows, int quality, JBLOCKARRAY blocks[3],
                             int stripes, std::string& error, const JpegRowsDone& rowsDone = {});

}  // namespace quintaro
