#include "platform/imageops/dilate.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/band_runner.h"

namespace quintaro {

namespace {

// out[i] := max(out[i], in[i]) for `count` bytes: a loop the compiler turns into vector maxima.
void MaxInto(std::uint8_t* out, const std::uint8_t* in, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = std::max(out[i], in[i]);
}

struct Window {
  int left, right, up, down;
};

// One row dilated across: the row against itself shifted by every offset of the window.
void AcrossRow(const std::uint8_t* row, std::uint8_t* into, int width, int channels, const Window& window) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  std::memcpy(into, row, rowBytes);
  for (int d = -window.left; d <= window.right; ++d) {
    if (d == 0 || std::abs(d) >= width) continue;
    const std::size_t shift = static_cast<std::size_t>(std::abs(d)) * channels;
    if (d > 0) MaxInto(into, row + shift, rowBytes - shift);
    else MaxInto(into + shift, row, rowBytes - shift);
  }
}

}  // namespace

Bitmap Dilated(const Bitmap& from, Rect part, int width, int height) {
  if (from.Empty()) return Bitmap();
  if (part.Empty()) part = Rect{0, 0, from.Width() - 1, from.Height() - 1};
  if (part.left < 0 || part.top < 0 || part.right >= from.Width() || part.bottom >= from.Height())
    throw ImageError("Dilate: the part reaches outside the " + std::to_string(from.Width()) + "x" +
                     std::to_string(from.Height()) + " picture");
  const int w = part.Width(), h = part.Height(), channels = from.Channels();
  const Window window{(std::max(width, 1) - 1) / 2, std::max(width, 1) / 2, (std::max(height, 1) - 1) / 2,
                      std::max(height, 1) / 2};
  const std::size_t rowBytes = static_cast<std::size_t>(w) * channels;
  const std::size_t offset = static_cast<std::size_t>(part.left) * channels;
  Bitmap out = Bitmap::Uninitialized(w, h, from.Format());
  if (from.HasAlpha()) {
    out.EnsureAlpha();
    for (int y = 0; y < h; ++y) std::memcpy(out.AlphaRow(y), from.AlphaRow(part.top + y) + part.left, w);
  }
  // Each chunk of rows dilates across the rows its window reaches (a few past its ends, done
  // again by the neighbouring chunk) into a ring, and takes each row's maxima down from it.
  const int ringRows = window.up + window.down + 1;
  RunChunksOnEveryProcessor(h, 4, [&](int begin, int end) {
    std::vector<std::uint8_t> ring(static_cast<std::size_t>(ringRows) * rowBytes);
    auto across = [&](int y) { return ring.data() + static_cast<std::size_t>(y % ringRows) * rowBytes; };
    int next = std::max(0, begin - window.up);  // the next row to dilate across
    for (int y = begin; y < end; ++y) {
      const int first = std::max(0, y - window.up), last = std::min(h - 1, y + window.down);
      for (; next <= last; ++next) AcrossRow(from.Row(part.top + next) + offset, across(next), w, channels, window);
      std::uint8_t* line = out.Row(y);
      std::memcpy(line, across(first), rowBytes);
      for (int v = first + 1; v <= last; ++v) MaxInto(line, across(v), rowBytes);
    }
  });
  return out;
}

void Dilate(Bitmap& bitmap, int width, int height) { bitmap = Dilated(bitmap, Rect{}, width, height); }

}  // namespace quintaro
