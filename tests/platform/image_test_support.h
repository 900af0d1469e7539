#pragma once
// Helpers for the picture-file tests: a fresh temporary folder per test, deterministic
// pictures, byte-level file edits, and copies of the project's test photographs (tests/data).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "test_folders.h"

namespace quintaro::test {

namespace fs = std::filesystem;

// A test fixture with its own fresh folder, removed when the test ends.
class TempFolderTest : public testing::Test {
 protected:
  fs::path Path(const std::string& leaf) const { return folder_ / leaf; }
  // A copy of a test photograph in this test's folder, so the original is never changed.
  fs::path CopyTestPicture(const std::string& leaf) const {
    const fs::path source = fs::path(QUINTARO_TESTDATA_DIR) / leaf;
    const fs::path copy = folder_ / leaf;
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    return copy;
  }
  testing_support::TempFolder temp_;
  const fs::path& folder_ = temp_.path();
};

inline std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Smooth gradients with a little deterministic noise, like a small photograph.
inline Bitmap PatternBitmap(int width, int height, PixelFormat format = PixelFormat::Bgr24,
                            bool alpha = false) {
  Bitmap b(width, height, format);
  std::uint32_t state = 12345;
  auto noise = [&] {
    state = state * 134775813u + 1u;
    return static_cast<int>(state >> 29);  // 0..7
  };
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < width; ++x) {
      const int r = (x * 255) / std::max(1, width - 1);
      const int g = (y * 255) / std::max(1, height - 1);
      const int bl = ((x + y) * 127) / std::max(1, width + height - 2) + 64;
      if (format == PixelFormat::Gray8) {
        p[x] = static_cast<std::uint8_t>(std::min(255, (r + g) / 2 + noise()));
      } else {
        p[3 * x] = static_cast<std::uint8_t>(std::min(255, bl + noise()));
        p[3 * x + 1] = static_cast<std::uint8_t>(std::min(255, g + noise()));
        p[3 * x + 2] = static_cast<std::uint8_t>(std::min(255, r + noise()));
      }
    }
  }
  if (alpha) {
    b.EnsureAlpha();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) b.AlphaRow(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
  }
  return b;
}

// Largest difference of any channel between two bitmaps of the same size and format.
inline int MaxDifference(const Bitmap& a, const Bitmap& b) {
  EXPECT_EQ(a.Width(), b.Width());
  EXPECT_EQ(a.Height(), b.Height());
  EXPECT_EQ(a.Format(), b.Format());
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) return 256;
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (std::size_t i = 0; i < a.Stride(); ++i)
      worst = std::max(worst, std::abs(a.Row(y)[i] - b.Row(y)[i]));
  return worst;
}

inline double MeanDifference(const Bitmap& a, const Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (std::size_t i = 0; i < a.Stride(); ++i) sum += std::abs(a.Row(y)[i] - b.Row(y)[i]);
  return sum / static_cast<double>(a.SizeBytes());
}

}  // namespace quintaro::test
