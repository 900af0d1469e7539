#pragma once
// An OpenEXR picture in memory as linear RGBA floats, and reading and writing it.

#include <cstddef>
#include <filesystem>
#include <vector>

#include <ImathBox.h>

namespace quintaro::hdr {

struct LinearImage {
  int width = 0, height = 0;
  std::vector<float> rgba;  // 4 floats a pixel, rows top to bottom
  // Where the pixels lie in the picture's coordinates (kept when written again).
  Imath::Box2i dataWindow, displayWindow;

  float* Pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const float* Pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Reads any scan-line or tiled RGBA, RGB, luminance or luminance-chroma OpenEXR file
// through the picture loader's checked OpenEXR reader (its size cap included); missing
// channels read as 0 (alpha as 1). Throws std::runtime_error naming the file.
LinearImage ReadExr(const std::filesystem::path& file);

// Writes half-float RGBA with ZIP compression through a temporary name in the target's
// folder, every write, the flush and the close checked, so a failed write (a full disk)
// never leaves a half file and never replaces the old one. Throws std::runtime_error.
void WriteExr(const LinearImage& image, const std::filesystem::path& file);

}  // namespace quintaro::hdr
