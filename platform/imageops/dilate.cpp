#include "platform/imageops/dilate.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quintaro {

namespace {

// out[i] := max(out[i], in[i]) for `count` bytes: a loop the compiler turns into vector maxima.
void MaxInto(std::uint8_t* out, const std::uint8_t* in, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = std::max(out[i], in[i]);
}

}  // namespace

void Dilate(Bitmap& bitmap, int width, int height) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (bitmap.Empty()) return;
  const int channels = bitmap.Channels();
  const int left = (std::max(width, 1) - 1) / 2, right = std::max(width, 1) / 2;
  const int up = (std::max(height, 1) - 1) / 2, down = std::max(height, 1) / 2;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * channels;

  // Across: each row against itself shifted by every offset of the window.
  if (left + right > 0) {
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < h; ++y) {
      std::uint8_t* line = bitmap.Row(y);
      std::memcpy(row.data(), line, rowBytes);
      for (int d = -left; d <= right; ++d) {
        if (d == 0 || std::abs(d) >= w) continue;
        const std::size_t shift = static_cast<std::size_t>(std::abs(d)) * channels;
        if (d > 0) MaxInto(line, row.data() + shift, rowBytes - shift);
        else MaxInto(line + shift, row.data(), rowBytes - shift);
      }
    }
  }
  // Down: each row against the rows of the window. Rows below are still as they were; the
  // `up` rows above are kept from before they changed in a ring of copies.
  if (up + down > 0) {
    std::vector<std::uint8_t> ring(static_cast<std::size_t>(up + 1) * rowBytes);
    auto kept = [&](int y) { return ring.data() + static_cast<std::size_t>(y % (up + 1)) * rowBytes; };
    for (int y = 0; y < h; ++y) {
      std::uint8_t* line = bitmap.Row(y);
      std::memcpy(kept(y), line, rowBytes);
      for (int from = std::max(0, y - up); from < y; ++from) MaxInto(line, kept(from), rowBytes);
      for (int from = y + 1; from <= std::min(h - 1, y + down); ++from)
        MaxInto(line, bitmap.Row(from), rowBytes);
    }
  }
}

}  // namespace quintaro
