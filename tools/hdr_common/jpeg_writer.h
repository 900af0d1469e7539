#pragma once
// Baseline JPEG of 8-bit RGB through libjpeg-turbo, written through a temporary name.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace quintaro::hdr {

// Throws std::runtime_error naming the file; a failed write leaves no file behind.
void WriteJpeg(const std::filesystem::path& file, int width, int height,
               const std::vector<std::uint8_t>& rgb, int quality);

}  // namespace quintaro::hdr
