#pragma once
// A small Exif reader: the TIFF directories of a JPEG's APP1 Exif block, or of a TIFF file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace quintaro {

struct ExifInfo {
  int orientation = 0;  // 0 when absent (or not 1..8), else 1..8 as stored
  // PixelXDimension and PixelYDimension of the Exif directory; 0 when absent.
  int width = 0, height = 0;
  std::string make, model;
  std::string dateTimeOriginal;  // as stored, "YYYY:MM:DD HH:MM:SS"
};

// nullopt when the file cannot be read, is neither JPEG nor TIFF, or holds no Exif block
// with a valid TIFF header. A damaged directory gives the fields read before the damage.
// Never throws on bad data.
std::optional<ExifInfo> ReadExif(const std::filesystem::path& file);
// The same over a whole file's bytes in memory.
std::optional<ExifInfo> ReadExif(std::span<const std::uint8_t> bytes);

}  // namespace quintaro
