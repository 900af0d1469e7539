#pragma once
// What the film effect tests share: a tiny effects folder of their own (lossless pictures
// under the folder's names, so every byte is known), a log catcher and an independent
// generator written from the formula.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/film/film_geometry.h"
#include "platform/bitmap.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "log_capture.h"
#include "test_folders.h"

namespace quintaro::film_test {

// x := x * 134775813 + 1 (mod 2^32), Random(n) = (x * n) >> 32: straight from the formula.
struct FormulaGenerator {
  std::uint64_t x;
  int Random(std::uint64_t n) {
    x = (x * 134775813u + 1u) % (std::uint64_t{1} << 32);
    return static_cast<int>((x * n) >> 32);
  }
};

class EffectsFolder {
 public:
  const std::filesystem::path& path() const { return folder_.path(); }
  // Writes `picture` as `name` (PNG content: pictures load by content, not by extension).
  void Put(const std::string& name, const Bitmap& picture) {
    const std::filesystem::path png = folder_ / (name + ".png");
    SaveImageFile(picture, png);
    std::filesystem::rename(png, folder_ / name);
  }
  void Remove(const std::string& name) { std::filesystem::remove(folder_ / name); }

 private:
  testing_support::TempFolder folder_;
};

using LogCatcher = testing_support::LogCapture;

inline Bitmap Flat(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Bitmap bitmap(width, height);
  Fill(bitmap, Rgb{r, g, b});
  return bitmap;
}

// A picture shown whole at its own size: prepared, result and full size all the same.
inline FilmGeometry GeometryOf(int width, int height) {
  FilmGeometry g;
  g.resultWidth = g.preparedWidth = g.fullWidth = width;
  g.resultHeight = g.preparedHeight = g.fullHeight = height;
  return g;
}

}  // namespace quintaro::film_test
