/*
 * Holds the pixel work on float planes: blurring, sampling, resizing, adding and the final
 * conversion to 24-bit bitmaps. BlurPlane picks a line filter by sigma and Separable runs it over
 * the rows and then the columns, while ResizePlane and Sample blend neighbouring pixels directly.
 * All of them send positions outside the picture through EdgeIndex, so clamping and wrapping mean
 * the same everywhere. Both ToBitmap overloads pass their values through Dithered, whose result
 * depends only on value, seed, position and channel.
 */
#include "tools/effects_generator/plane.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"
#include "tools/effects_generator/random.h"

namespace quintaro::effects {

Plane::Plane(int width, int height, float fill)
    : width_(width), height_(height),
      values_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void Plane::Fill(float value) { std::fill(values_.begin(), values_.end(), value); }

void Plane::AddScaled(const Plane& other, float weight) {
  const std::size_t n = std::min(values_.size(), other.values_.size());
  for (std::size_t i = 0; i < n; ++i) values_[i] += other.values_[i] * weight;
}

namespace {

// Needs n >= 1. The remainder of a negative number is negative in C++, hence the extra n when
// wrapping: with n = 5, index -1 becomes 4, and -7 becomes -2 and then 3.
int EdgeIndex(int i, int n, Edges edges) {
  if (edges == Edges::Wrap) {
    i %= n;
    return i < 0 ? i + n : i;
  }
  return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// One line of values through a kernel into `out` (same length).
void ConvolveLine(const float* in, float* out, int n, const std::vector<float>& kernel, Edges edges) {
  const int reach = static_cast<int>(kernel.size() / 2);
  for (int i = 0; i < n; ++i) {
    float sum = 0.0f;
    // Away from the ends the whole kernel fits inside the line, so the edge lookup is skipped.
    // Both branches give the same sum there.
    if (i >= reach && i + reach < n) {
      const float* p = in + i - reach;
      for (std::size_t k = 0; k < kernel.size(); ++k) sum += p[k] * kernel[k];
    } else {
      for (int k = -reach; k <= reach; ++k) sum += in[EdgeIndex(i + k, n, edges)] * kernel[k + reach];
    }
    out[i] = sum;
  }
}

// A running box mean of width 2r+1.
void BoxLine(const float* in, float* out, int n, int r, Edges edges) {
  const float scale = 1.0f / static_cast<float>(2 * r + 1);
  // Kept in double because the sum is updated along the whole line and never rebuilt, so float
  // rounding errors would pile up.
  double sum = 0.0;
  for (int k = -r; k <= r; ++k) sum += in[EdgeIndex(k, n, edges)];
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<float>(sum) * scale;
    // Moves the window one step: with r = 1 and i = 0, pixel 2 enters and pixel -1 leaves. The
    // leaving pixel must go through the same edge rule that brought it in, or the sum would drift.
    sum += in[EdgeIndex(i + r + 1, n, edges)] - in[EdgeIndex(i - r, n, edges)];
  }
}

// Filters every row, then every column, with `line`.
template <typename LineFilter>
void Separable(Plane& plane, LineFilter line) {
  const int w = plane.Width(), h = plane.Height();
  std::vector<float> in(w);
  for (int y = 0; y < h; ++y) {
    float* row = plane.Row(y);
    // The filter writes into the row while it still needs the old neighbours, so it reads from a
    // copy.
    std::copy(row, row + w, in.begin());
    line(in.data(), row, w);
  }
  // Columns go through in groups, read and written row by row, so the pass walks memory
  // in order instead of striding down one column at a time.
  constexpr int kGroup = 16;
  std::vector<float> block(static_cast<std::size_t>(kGroup) * h), column(h);
  for (int x0 = 0; x0 < w; x0 += kGroup) {
    // The last group may be narrower: 40 columns go through as 16, 16 and 8.
    const int n = std::min(kGroup, w - x0);
    for (int y = 0; y < h; ++y) {
      const float* row = plane.Row(y) + x0;
      // Transposes the group, so column k lies in one piece from k * h and the same line filter
      // serves rows and columns.
      for (int k = 0; k < n; ++k) block[static_cast<std::size_t>(k) * h + y] = row[k];
    }
    for (int k = 0; k < n; ++k) {
      float* col = block.data() + static_cast<std::size_t>(k) * h;
      line(col, column.data(), h);
      std::copy(column.begin(), column.end(), col);
    }
    for (int y = 0; y < h; ++y) {
      float* row = plane.Row(y) + x0;
      for (int k = 0; k < n; ++k) row[k] = block[static_cast<std::size_t>(k) * h + y];
    }
  }
}

}  // namespace

void BlurPlane(Plane& plane, double sigma, Edges edges) {
  // Written as a negation so that a NaN sigma also leaves the plane alone. An empty plane must
  // stop here, since EdgeIndex would divide by zero when wrapping.
  if (!(sigma > 0.05) || plane.Width() == 0 || plane.Height() == 0) return;
  if (sigma <= 4.0) {
    const int reach = static_cast<int>(std::ceil(3.0 * sigma));
    std::vector<float> kernel(2 * reach + 1);
    double total = 0.0;
    for (int k = -reach; k <= reach; ++k) total += kernel[k + reach] = static_cast<float>(std::exp(-0.5 * k * k / (sigma * sigma)));
    // Weights that sum to 1 keep a flat area at its value, although the tails beyond 3 sigma are
    // cut off.
    for (float& k : kernel) k = static_cast<float>(k / total);
    Separable(plane, [&](const float* in, float* out, int n) { ConvolveLine(in, out, n, kernel, edges); });
    return;
  }
  // Three boxes of width 2r+1 have variance 3 * ((2r+1)^2 - 1) / 12.
  const int r = std::max(1, static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
  // Sigma 4.5 gives r = 4, boxes 9 wide and a variance of 20, close to the wanted 20.25. The
  // passes swap between a and b because BoxLine cannot work in place.
  Separable(plane, [&](const float* in, float* out, int n) {
    std::vector<float> a(in, in + n), b(n);
    BoxLine(a.data(), b.data(), n, r, edges);
    BoxLine(b.data(), a.data(), n, r, edges);
    BoxLine(a.data(), out, n, r, edges);
  });
}

float Plane::Sample(double x, double y, Edges edges) const {
  const double fx = x - 0.5, fy = y - 0.5;
  // floor, not a plain cast, which would round towards zero: x = 0.25 gives fx = -0.25, so x0 must
  // be -1 and tx 0.75.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = static_cast<float>(fx - x0), ty = static_cast<float>(fy - y0);
  const int xa = EdgeIndex(x0, width_, edges), xb = EdgeIndex(x0 + 1, width_, edges);
  const int ya = EdgeIndex(y0, height_, edges), yb = EdgeIndex(y0 + 1, height_, edges);
  const float top = At(xa, ya) + (At(xb, ya) - At(xa, ya)) * tx;
  const float bottom = At(xa, yb) + (At(xb, yb) - At(xa, yb)) * tx;
  return top + (bottom - top) * ty;
}

Plane ResizePlane(const Plane& source, int width, int height, Edges edges) {
  Plane out(width, height);
  // Per output column: the two source columns and the weight of the second, worked out once.
  struct Tap {
    int a, b;
    float t;
  };
  auto taps = [&](int outSize, int inSize) {
    std::vector<Tap> list(outSize);
    const double scale = static_cast<double>(inSize) / outSize;
    for (int i = 0; i < outSize; ++i) {
      // Lines up pixel centres rather than corners. Going from 2 to 4 pixels, output 1 lands at
      // 0.25: three quarters of source pixel 0 and one quarter of pixel 1.
      const double f = (i + 0.5) * scale - 0.5;
      const int i0 = static_cast<int>(std::floor(f));
      list[i] = {EdgeIndex(i0, inSize, edges), EdgeIndex(i0 + 1, inSize, edges), static_cast<float>(f - i0)};
    }
    return list;
  };
  const std::vector<Tap> columns = taps(width, source.Width()), rows = taps(height, source.Height());
  std::vector<float> line(source.Width());
  for (int y = 0; y < height; ++y) {
    const float* ra = source.Row(rows[y].a);
    const float* rb = source.Row(rows[y].b);
    const float ty = rows[y].t;
    // Blends the two source rows once at source width, so each output pixel then needs only a
    // blend of two columns.
    for (int x = 0; x < source.Width(); ++x) line[x] = ra[x] + (rb[x] - ra[x]) * ty;
    float* o = out.Row(y);
    for (int x = 0; x < width; ++x) {
      const Tap& c = columns[x];
      o[x] = line[c.a] + (line[c.b] - line[c.a]) * c.t;
    }
  }
  return out;
}

namespace {

std::uint8_t Dithered(float v, std::uint64_t seed, int x, int y, int channel) {
  // The negated test sends NaN to 0 as well.
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  // a cheap 32-bit mix is plenty for a dither below one level
  std::uint32_t h = static_cast<std::uint32_t>(seed) ^ static_cast<std::uint32_t>(channel) * 0x9E3779B9u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
  h = (h ^ (h >> 13)) * 0xC2B2AE35u;
  h ^= static_cast<std::uint32_t>(y) * 0x27D4EB2Du;
  h = (h ^ (h >> 15)) * 0x165667B1u;
  h ^= h >> 16;
  // The top 24 bits of the hash give an offset from -0.5 up to just under 0.5. Scaled by 0.9, it
  // moves a value of 127.5 to somewhere between 127.05 and 127.95.
  const double d = (h >> 8) * (1.0 / 16777216.0) - 0.5;
  return ToByteRange(v * 255.0 + d * 0.9);
}

}  // namespace

Bitmap ToBitmap(const ColourPlanes& planes, std::uint64_t ditherSeed) {
  // The size comes from the red plane alone, so green and blue must match it.
  Bitmap out(planes.Width(), planes.Height(), PixelFormat::Bgr24);
  for (int y = 0; y < out.Height(); ++y) {
    std::uint8_t* row = out.Row(y);
    const float* r = planes.red.Row(y);
    const float* g = planes.green.Row(y);
    const float* b = planes.blue.Row(y);
    for (int x = 0; x < out.Width(); ++x) {
      // Bytes are stored blue first, while the channel number keeps red as 0, so each colour gets
      // its own dither pattern.
      row[3 * x + 0] = Dithered(b[x], ditherSeed, x, y, 2);
      row[3 * x + 1] = Dithered(g[x], ditherSeed, x, y, 1);
      row[3 * x + 2] = Dithered(r[x], ditherSeed, x, y, 0);
    }
  }
  return out;
}

Bitmap ToBitmap(const Plane& grey, std::uint64_t ditherSeed) {
  Bitmap out(grey.Width(), grey.Height(), PixelFormat::Bgr24);
  for (int y = 0; y < out.Height(); ++y) {
    std::uint8_t* row = out.Row(y);
    const float* v = grey.Row(y);
    for (int x = 0; x < out.Width(); ++x) {
      // Dithered once and copied to all three bytes, since separate patterns would tint the grey.
      const std::uint8_t b = Dithered(v[x], ditherSeed, x, y, 0);
      row[3 * x + 0] = row[3 * x + 1] = row[3 * x + 2] = b;
    }
  }
  return out;
}

}  // namespace quintaro::effects
