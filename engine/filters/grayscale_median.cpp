#include "engine/filters/grayscale_median.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/filters/median_extractor.h"
#include "platform/bitmap_ops.h"

namespace quintaro {

namespace {

// A radius beyond the picture's larger side gives the same windows as that side.
int EffectiveRadius(int radius, int width, int height) {
  if (radius <= 0) return 0;
  return std::min(radius, std::max(width, height));
}

// ---- Extractor form ---------------------------------------------------------

struct ExtractorPass {
  const std::uint8_t* in;
  std::uint8_t* out;
  int w, h, r;
  TByteArrayMedianExtractor* extractor;
  std::vector<const std::uint8_t*> rows;  // the window's rows, top to bottom

  void SetWindowRows(int y) {
    rows.clear();
    const int top = y - std::min(y, r);
    const int bottom = y + std::min(r, h - 1 - y);
    for (int row = top; row <= bottom; ++row) rows.push_back(in + static_cast<std::size_t>(row) * w);
  }

  void AddColumn(int x) {
    for (const std::uint8_t* p : rows) extractor->AddValue(p[x]);
  }
  void RemoveColumn(int x) {
    for (const std::uint8_t* p : rows) extractor->RemoveValue(p[x]);
  }

  // Row y, columns x0..x1, with the window limited to the picture.
  void LimitedSegment(int y, int x0, int x1) {
    if (x0 > x1) return;
    SetWindowRows(y);
    extractor->Clear();
    for (int x = std::max(0, x0 - r); x <= std::min(w - 1, x0 + r - 1); ++x) AddColumn(x);
    std::uint8_t* o = out + static_cast<std::size_t>(y) * w;
    for (int x = x0; x <= x1; ++x) {
      if (x + r < w) AddColumn(x + r);
      o[x] = extractor->GetMedian();
      if (x - r >= 0) RemoveColumn(x - r);
    }
  }

  // Row y, columns x0..x1, where the whole window lies inside the picture: the
  // entering and leaving columns advance through row pointers without tests.
  void InteriorSegment(int y, int x0, int x1) {
    if (x0 > x1) return;
    SetWindowRows(y);
    extractor->Clear();
    const int n = static_cast<int>(rows.size());
    for (int x = x0 - r; x <= x0 + r - 1; ++x) AddColumn(x);
    std::vector<const std::uint8_t*> entering(n), leaving(n);
    for (int i = 0; i < n; ++i) {
      entering[i] = rows[i] + x0 + r;
      leaving[i] = rows[i] + x0 - r;
    }
    std::uint8_t* o = out + static_cast<std::size_t>(y) * w;
    for (int x = x0; x <= x1; ++x) {
      for (int i = 0; i < n; ++i) extractor->AddValue(*entering[i]++);
      o[x] = extractor->GetMedian();
      for (int i = 0; i < n; ++i) extractor->RemoveValue(*leaving[i]++);
    }
  }
};

// ---- Histogram form ----------------------------------------------------------

// Counts of the window's values with the median tracked: `below` counts the values
// smaller than `median`, and the median is the value whose run holds index
// (n - 1) div 2 counted from the smallest (the extractor's index n div 2 counted
// from the largest).
struct RunningHistogram {
  int count[256];
  int n = 0;
  int median = 0;
  int below = 0;

  void Reset() {
    std::memset(count, 0, sizeof count);
    n = median = below = 0;
  }
  void Add(std::uint8_t v) {
    ++count[v];
    ++n;
    below += v < median;
  }
  void Remove(std::uint8_t v) {
    --count[v];
    --n;
    below -= v < median;
  }
  // Removes column `out` and adds column `in` of the n window rows.
  void Swap(const std::uint8_t* const* rows, int rowCount, int out, int in) {
    int change = 0;
    for (int i = 0; i < rowCount; ++i) {
      const std::uint8_t a = rows[i][in], b = rows[i][out];
      ++count[a];
      --count[b];
      change += (a < median) - (b < median);
    }
    below += change;
  }
  std::uint8_t Median() {
    const int target = (n - 1) / 2;
    while (below > target) {
      --median;
      below -= count[median];
    }
    while (below + count[median] <= target) {
      below += count[median];
      ++median;
    }
    return static_cast<std::uint8_t>(median);
  }
};

void HistogramRows(const std::uint8_t* in, std::uint8_t* out, int w, int h, int r, int y0,
                   int y1) {
  RunningHistogram hist;
  std::vector<const std::uint8_t*> rows;
  rows.reserve(2 * r + 1);
  for (int y = y0; y < y1; ++y) {
    rows.clear();
    const int top = y - std::min(y, r);
    const int bottom = y + std::min(r, h - 1 - y);
    for (int row = top; row <= bottom; ++row) rows.push_back(in + static_cast<std::size_t>(row) * w);
    const int n = static_cast<int>(rows.size());
    const std::uint8_t* const* rp = rows.data();

    hist.Reset();
    const int firstEnd = std::min(w - 1, r - 1);
    for (int x = 0; x <= firstEnd; ++x)
      for (int i = 0; i < n; ++i) hist.Add(rp[i][x]);

    std::uint8_t* o = out + static_cast<std::size_t>(y) * w;
    // Each step: add column x + r, read the median, remove column x - r. The three
    // loops differ only in which of those columns exist.
    int x = 0;
    for (; x < std::min(r, w); ++x) {
      if (x + r < w)
        for (int i = 0; i < n; ++i) hist.Add(rp[i][x + r]);
      o[x] = hist.Median();
    }
    // Interior: the column that leaves after this pixel and the one that enters for the
    // next are swapped in one pass; the count stays the same.
    if (x < w - r) {
      for (int i = 0; i < n; ++i) hist.Add(rp[i][x + r]);
      for (; x < w - r - 1; ++x) {
        o[x] = hist.Median();
        hist.Swap(rp, n, x - r, x + r + 1);
      }
      o[x] = hist.Median();
      for (int i = 0; i < n; ++i) hist.Remove(rp[i][x - r]);
      ++x;
    }
    for (; x < w; ++x) {
      o[x] = hist.Median();
      for (int i = 0; i < n; ++i) hist.Remove(rp[i][x - r]);
    }
  }
}

}  // namespace

void MedianPlaneExtractor(const std::uint8_t* in, std::uint8_t* out, int width, int height,
                          int radius) {
  if (width <= 0 || height <= 0) return;
  const int r = EffectiveRadius(radius, width, height);
  // Room for the largest window, (2r+1)^2 values unless the picture is smaller.
  TByteArrayMedianExtractor extractor(std::min(2 * r + 1, width) * std::min(2 * r + 1, height));
  ExtractorPass pass{in, out, width, height, r, &extractor, {}};
  const int w = width, h = height;
  // Top and bottom strips at full width.
  for (int y = 0; y <= std::min(r - 1, h - 1); ++y) pass.LimitedSegment(y, 0, w - 1);
  for (int y = std::max(0, h - r - 1); y <= h - 1; ++y) pass.LimitedSegment(y, 0, w - 1);
  // Left and right strips over all rows.
  for (int y = 0; y < h; ++y) {
    pass.LimitedSegment(y, 0, std::min(r - 1, w - 1));
    pass.LimitedSegment(y, std::max(0, w - r - 1), w - 1);
  }
  // Interior: the window is always complete.
  for (int y = r; y <= h - r - 2; ++y) pass.InteriorSegment(y, r, w - r - 2);
}

void MedianPlaneHistogram(const std::uint8_t* in, std::uint8_t* out, int width, int height,
                          int radius) {
  if (width <= 0 || height <= 0) return;
  HistogramRows(in, out, width, height, EffectiveRadius(radius, width, height), 0, height);
}

namespace {

using PlaneFilter = void (*)(const std::uint8_t*, std::uint8_t*, int, int, int);

void MedianOfBitmap(Bitmap& bitmap, int radius, PlaneFilter filter) {
  if (bitmap.Empty()) return;
  const int w = bitmap.Width(), h = bitmap.Height();
  if (bitmap.IsGray()) {
    Bitmap out = Bitmap::Uninitialized(w, h, PixelFormat::Gray8);
    filter(bitmap.Data(), out.Data(), w, h, radius);
    std::memcpy(bitmap.Data(), out.Data(), bitmap.SizeBytes());
    return;
  }
  Bitmap grey = Bitmap::Uninitialized(w, h, PixelFormat::Gray8);
  CopyRect(bitmap, FullRect(bitmap), grey, 0, 0);
  Bitmap out = Bitmap::Uninitialized(w, h, PixelFormat::Gray8);
  filter(grey.Data(), out.Data(), w, h, radius);
  CopyRect(out, FullRect(out), bitmap, 0, 0);
}

}  // namespace

void GrayscaleMedian(Bitmap& bitmap, int radius) {
  MedianOfBitmap(bitmap, radius, MedianPlaneHistogram);
}

void GrayscaleMedianByExtractor(Bitmap& bitmap, int radius) {
  MedianOfBitmap(bitmap, radius, MedianPlaneExtractor);
}

}  // namespace quintaro
