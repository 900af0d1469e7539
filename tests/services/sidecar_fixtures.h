#pragma once
// Helpers for the tests of a picture's sidecar files: the lines the log received, small
// pictures with a pattern that shows every turn and crop.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/image_file.h"
#include "log_capture.h"
#include "platform/log.h"

namespace quintaro::testing_support {

// Every pixel different from its neighbours and from its turned places.
inline Bitmap PatternPicture(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = picture.Row(y) + x * 3;
      p[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
      p[1] = static_cast<std::uint8_t>(x * 2 + y * 11);
      p[2] = static_cast<std::uint8_t>((x * y) & 0xFF);
    }
  return picture;
}

inline void WritePatternPicture(const std::filesystem::path& file, int width, int height) {
  SaveOptions options;
  options.tiffCompression = TiffCompression::None;
  SaveImageFile(PatternPicture(width, height), file, options);
}

}  // namespace quintaro::testing_support
