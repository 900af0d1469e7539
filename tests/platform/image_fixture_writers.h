#pragma once
// Writers for test pictures in the formats we only read (and for variants of the ones we
// write that our saver never produces), made with the codec libraries directly.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/image_file.h"

namespace quintaro::test {

namespace fs = std::filesystem;

// Sample value of component `c` at (x, y).
using SampleFn = std::function<unsigned(int x, int y, int c)>;

struct TiffFixture {
  int width = 0, height = 0;
  int bits = 8;
  int photometric = 2;  // PHOTOMETRIC_RGB
  int samples = 3;
  int planar = 1;       // PLANARCONFIG_CONTIG
  int compression = 1;  // COMPRESSION_NONE
  bool tiled = false;
  int extraSample = -1;  // EXTRASAMPLE_* of the last sample, -1 for none
  std::vector<std::uint16_t> colormap;  // 3 x 2^bits entries for a palette picture
  int orientation = 0;  // 0: no tag
  std::string make;
};
void WriteTiffFixture(const fs::path& file, const TiffFixture& layout, const SampleFn& value);

struct PngFixture {
  int width = 0, height = 0;
  int colorType = 2;  // PNG_COLOR_TYPE_RGB
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint8_t> paletteRgb;  // 3 bytes per entry
  std::vector<std::uint8_t> transparency;  // tRNS: alpha per palette entry
  int transparentGrey = -1;  // tRNS for a grey picture
};
// Samples per pixel follow the colour type; 16-bit samples are given as 0..65535.
void WritePngFixture(const fs::path& file, const PngFixture& layout, const SampleFn& value);

struct GifFixture {
  int screenWidth = 0, screenHeight = 0;
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  int transparentIndex = -1;
  int backgroundIndex = 0;
  std::vector<std::uint8_t> paletteRgb;  // 256 x 3
  bool secondFrame = false;  // adds a second frame of index 0 everywhere
  int moreFrames = 0;        // that many further frames of index 0
};
// value(x, y, 0) is the colour index of frame pixel (x, y).
void WriteGifFixture(const fs::path& file, const GifFixture& layout, const SampleFn& index);

// Lossless JPEG 2000: a JP2 file or a bare codestream. Components 1..4; with 2 or 4 the
// last is marked as alpha. `tileSize` 0 gives one tile.
void WriteJpeg2000Fixture(const fs::path& file, bool jp2, int width, int height, int components,
                          int precision, const SampleFn& value, int tileSize = 0);

// Half-float pixels. With `luminanceOnly` only Y is written (from value(x, y, 0)).
struct ExrPixel {
  float r = 0, g = 0, b = 0, a = 1;
};
void WriteExrFixture(const fs::path& file, int width, int height, bool withAlpha,
                     bool luminanceOnly, const std::function<ExrPixel(int x, int y)>& pixel);

// Binary PGM (P5) or PPM (P6); samples of two bytes when maxValue > 255.
void WritePnmFixture(const fs::path& file, bool colour, int width, int height, int maxValue,
                     const SampleFn& value, const std::string& comment = "");

// A JPEG written with libjpeg from raw components (grey 1, YCbCr from RGB 3, CMYK 4), with
// optional extra APPn segments right after the start of the picture.
struct ExtraSegment {
  int marker = 0xE1;
  std::vector<std::uint8_t> payload;
};
void WriteJpegFixture(const fs::path& file, int width, int height, int components, bool ycck,
                      int quality, const SampleFn& value, bool jfif = true,
                      const std::vector<ExtraSegment>& segments = {}, bool progressive = false);

// One small picture (40 x 30) of every format and variant we read, in `folder`: JPEG, PNG,
// TIFF and BMP from our saver, the others from their own libraries; with the format each is.
std::vector<std::pair<fs::path, ImageFileFormat>> WriteOneOfEachFormat(const fs::path& folder);

}  // namespace quintaro::test
