#pragma once
// RAW files for the tests, written with libtiff: DNGs that Debian's dcraw develops.

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace quintaro::testing_support {

// XYZ to the camera's colours: the camera sees XYZ itself.
inline constexpr float kXyzCamera[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// XYZ to linear sRGB (D65): the camera sees linear sRGB, so a development gives the picture back.
inline constexpr float kSrgbCamera[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f, 0.0415f,
                                         0.0557f, -0.2040f, 1.0570f};

// A DNG of a 16-bit RGGB mosaic whose sample at (x, y) is sample(x, y).
template <typename Sample>
void WriteMosaicDng(const std::filesystem::path& file, int width, int height, Sample sample,
                    const float (&colourMatrix)[9] = kXyzCamera) {
  TIFF* tif = TIFFOpen(file.c_str(), "w");
  if (!tif) throw std::runtime_error("cannot write " + file.string());
  TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA);
  TIFFSetField(tif, TIFFTAG_MAKE, "Quintaro");
  TIFFSetField(tif, TIFFTAG_MODEL, "Test Camera");
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  std::uint16_t dims[2] = {2, 2};
  TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, dims);
  std::uint8_t pattern[4] = {0, 1, 1, 2};
  TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern);
  std::uint8_t version[4] = {1, 4, 0, 0};
  TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
  TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Quintaro Test Camera");
  float matrix[9];
  std::copy(std::begin(colourMatrix), std::end(colourMatrix), matrix);
  TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, matrix);
  float neutral[3] = {1, 1, 1};
  TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
  std::vector<std::uint16_t> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = sample(x, y);
    if (TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) < 0) {
      TIFFClose(tif);
      throw std::runtime_error("cannot write " + file.string());
    }
  }
  TIFFClose(tif);
}

// A 16-bit RGGB mosaic (dcraw wants at least 22 pixels each way), camera "Quintaro Test
// Camera", identity colour matrix, uncompressed: a smooth ramp.
inline void WriteTinyDng(const std::filesystem::path& file, int width = 64, int height = 48) {
  WriteMosaicDng(file, width, height,
                 [](int x, int y) { return static_cast<std::uint16_t>(1000 + x * 800 + y * 100); });
}

// A photograph as a camera would have seen it: each pixel's colour channel of the RGGB
// pattern, made linear and put at half of full scale, so a development at brightness 2
// looks like the photograph, one at 1 darker and one at 4 brighter.
inline void WriteDngOfPicture(const std::filesystem::path& file, const Bitmap& picture) {
  std::vector<std::uint16_t> linear(256);
  for (int v = 0; v < 256; ++v) {
    const double c = v / 255.0;
    const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    linear[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(l * 32767.0 + 0.5);
  }
  WriteMosaicDng(file, picture.Width(), picture.Height(), [&](int x, int y) {
    // Bytes are blue, green, red; R at (even, even), B at (odd, odd), G elsewhere.
    const int channel = (y % 2 == 0 && x % 2 == 0) ? 2 : ((y % 2 == 1 && x % 2 == 1) ? 0 : 1);
    return linear[picture.Row(y)[x * 3 + channel]];
  }, kSrgbCamera);
}

}  // namespace quintaro::testing_support
