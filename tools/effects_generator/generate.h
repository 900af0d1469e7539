#pragma once
// Drawing the effects folder: every picture of the catalogue (or the named ones) written
// as a JPEG, several pictures at once over the band runner.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/effects_generator/catalogue.h"

namespace quintaro::effects {

struct GenerateOptions {
  std::filesystem::path folder;
  int width = kPictureWidth;
  int height = kPictureHeight;
  std::vector<std::string> only;  // file names; empty: all
  int threads = 0;                // 0: all logical processors
};

// Creates the folder when needed and writes the pictures (each replaced only once it is
// complete). Returns the files written. Throws ImageError for an unknown name in `only`,
// a size below 16 x 16 or a failed write.
std::vector<std::filesystem::path> GenerateEffectsPictures(const GenerateOptions& options);

}  // namespace quintaro::effects
