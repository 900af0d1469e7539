#pragma once
// Carrying a picture's Exif over to a TIFF file made from it. A TIFF holds the same
// directories a JPEG's Exif block does, so the camera and date fields of the first
// directory become tags of the written picture's own, and the Exif and GPS directories are
// written after the picture and linked from it. What describes the old pixels (their size,
// a thumbnail, the maker's private notes with their offsets into the old block) is left out
// or made to describe the new ones.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quintaro {

// One directory entry with its value in little-endian byte order.
struct TiffEntryCopy {
  std::uint16_t tag = 0, type = 0;
  std::uint32_t count = 0;
  std::vector<std::uint8_t> value;
};

struct TiffMetadataCopy {
  // Text tags of the first directory (camera, date, description, author, copyright).
  std::vector<std::pair<std::uint16_t, std::string>> texts;
  int orientation = 1;  // 1..8
  std::vector<TiffEntryCopy> exif, gps;  // sorted by tag
};

// What of `source`'s Exif (a JPEG's Exif block, or a TIFF file's directories) a width x
// height TIFF takes over: the pixel dimensions of the Exif directory become the new ones;
// Orientation 1 for upright pixels, else the source's. nullopt when the source cannot be
// read or holds no Exif.
std::optional<TiffMetadataCopy> TiffMetadataForCopy(const std::filesystem::path& source, int width,
                                                    int height, bool uprightPixels);

// Appends the Exif and GPS directories of `copy` to the classic TIFF `file` and points its
// first directory's Exif and GPS entries (written with value 0 beforehand) at them. Throws
// std::runtime_error when the file cannot be read or written or lacks those entries.
void AppendTiffSubDirectories(const std::filesystem::path& file, const TiffMetadataCopy& copy);

}  // namespace quintaro
