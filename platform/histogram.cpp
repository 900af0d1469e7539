/*
 * Counts the pixel levels of a bitmap on several threads. The bands draw row ranges from one
 * shared RowChunks, and each counts into its own Counts, so no two write to the same table.
 * ComputeHistogram adds the tables up after RunBands.
 */
#include "platform/histogram.h"

#include <algorithm>
#include <vector>

#include "platform/band_runner.h"
#include "platform/numeric.h"
#include "platform/row_chunks.h"

namespace quintaro {

namespace {

// Below this many pixels a thread costs more than it saves.
constexpr std::size_t kPixelsPerBand = 1 << 18;

// Neighbouring pixels count into different tables, so increments of one level in a run of
// equal pixels do not wait for each other's stores.
constexpr int kLanes = 4;

// One per band; the alignment keeps the counters of neighbouring bands off a common 64-byte cache
// line.
struct alignas(64) Counts {
  std::uint32_t blue[kLanes][256];
  std::uint32_t green[kLanes][256];
  std::uint32_t red[kLanes][256];
  std::uint32_t gray[kLanes][256];
};

void CountColourRows(const Bitmap& bitmap, RowRange rows, Counts& c) {
  const int width = bitmap.Width();
  for (int y = rows.begin; y < rows.end; ++y) {
    const std::uint8_t* p = bitmap.Row(y);
    int x = 0;
    // With a width of 10, two rounds take x to 8, and the loop below counts pixels 8 and 9 in lane
    // 0.
    for (; x + kLanes <= width; x += kLanes, p += 3 * kLanes) {
      for (int l = 0; l < kLanes; ++l) {
        const int b = p[3 * l], g = p[3 * l + 1], r = p[3 * l + 2];
        ++c.blue[l][b];
        ++c.green[l][g];
        ++c.red[l][r];
        ++c.gray[l][GreyOf(r, g, b)];
      }
    }
    for (; x < width; ++x, p += 3) {
      ++c.blue[0][p[0]];
      ++c.green[0][p[1]];
      ++c.red[0][p[2]];
      ++c.gray[0][GreyOf(p[2], p[1], p[0])];
    }
  }
}

void CountGreyRows(const Bitmap& bitmap, RowRange rows, Counts& c) {
  const int width = bitmap.Width();
  for (int y = rows.begin; y < rows.end; ++y) {
    const std::uint8_t* p = bitmap.Row(y);
    int x = 0;
    for (; x + kLanes <= width; x += kLanes)
      for (int l = 0; l < kLanes; ++l) ++c.gray[l][p[x + l]];
    for (; x < width; ++x) ++c.gray[0][p[x]];
  }
}

}  // namespace

Histogram ComputeHistogram(const Bitmap& bitmap) {
  Histogram h;
  if (bitmap.Empty()) return h;
  // A bitmap of 1000 x 1000 gets 1000000 / 262144 = 3 bands, if there are as many processors. The
  // test for an empty bitmap above keeps the height, and with it the upper bound, from being 0.
  const int bands = static_cast<int>(std::clamp<std::size_t>(
      bitmap.PixelCount() / kPixelsPerBand, 1,
      std::min<std::size_t>(LogicalProcessorCount(), bitmap.Height())));
  std::vector<Counts> counts(bands);
  RowChunks chunks(bitmap.Height(), bands);
  RunBands(bands, [&](int band) {
    Counts& c = counts[band];
    c = Counts{};
    for (RowRange rows; chunks.Next(rows);) {
      if (bitmap.IsGray())
        CountGreyRows(bitmap, rows, c);
      else
        CountColourRows(bitmap, rows, c);
    }
  });
  for (const Counts& c : counts)
    for (int l = 0; l < kLanes; ++l)
      for (int v = 0; v < 256; ++v) {
        h.blue[v] += c.blue[l][v];
        h.green[v] += c.green[l][v];
        h.red[v] += c.red[l][v];
        h.gray[v] += c.gray[l][v];
      }
  // CountGreyRows fills only the gray tables, so the other three are still zero here.
  if (bitmap.IsGray()) h.red = h.green = h.blue = h.gray;
  return h;
}

}  // namespace quintaro
