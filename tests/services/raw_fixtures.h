#pragma once
// Pictures for the RAW and metadata tests: a tiny DNG that Debian's dcraw develops
// (raw_test_files.h), and small JPEG and TIFF files written with our own saver.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/bitmap.h"
#include "platform/image_file.h"
#include "raw_test_files.h"

namespace quintaro::testing_support {

// A colour picture of that size saved by our saver (the format follows the extension).
inline void WritePicture(const std::filesystem::path& file, int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 3; ++x) picture.Row(y)[x] = static_cast<std::uint8_t>((x * 5 + y * 3) % 256);
  SaveOptions options;
  options.tiffCompression = TiffCompression::None;
  SaveImageFile(picture, file, options);
}

// A JPEG of width x height whose Exif block holds an orientation (0: none) and the Exif
// pixel dimensions exifWidth x exifHeight (0: none).
inline void WriteJpegWithExif(const std::filesystem::path& file, int width, int height, int orientation,
                              int exifWidth, int exifHeight) {
  WritePicture(file, width, height);
  std::string tiff("II*\0", 4);
  auto u16 = [&](unsigned v) { tiff.push_back(char(v & 0xFF)); tiff.push_back(char(v >> 8)); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF); u16(v >> 16); };
  auto entry = [&](unsigned tag, unsigned type, unsigned value) {
    u16(tag);
    u16(type);
    u32(1);
    if (type == 3) {
      u16(value);
      u16(0);
    } else {
      u32(value);
    }
  };
  u32(8);
  const unsigned ifd0Entries = (orientation ? 1 : 0) + 1;
  u16(ifd0Entries);
  if (orientation) entry(0x0112, 3, static_cast<unsigned>(orientation));
  entry(0x8769, 4, 8 + 2 + 12 * ifd0Entries + 4);  // the Exif directory follows
  u32(0);
  const unsigned exifEntries = (exifWidth ? 1 : 0) + (exifHeight ? 1 : 0);
  u16(exifEntries);
  if (exifWidth) entry(0xA002, 4, static_cast<unsigned>(exifWidth));
  if (exifHeight) entry(0xA003, 4, static_cast<unsigned>(exifHeight));
  u32(0);
  const std::string payload = std::string("Exif\0\0", 6) + tiff;
  const std::size_t length = payload.size() + 2;
  std::string segment = "\xFF\xE1";
  segment.push_back(char(length >> 8));
  segment.push_back(char(length & 0xFF));
  segment += payload;
  std::string jpeg = ReadWholeFile(file);
  jpeg.insert(2, segment);  // right after the start-of-image marker
  WriteFileAtomically(file, jpeg);
}

}  // namespace quintaro::testing_support
