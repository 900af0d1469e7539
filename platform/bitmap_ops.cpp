/*
 * Fills, crops, re-frames, inverts and converts bitmaps in either pixel format. Apart from the
 * fill, the inversion and the rectangle copy, which write into a bitmap they are given, the
 * operations return a new one. New bitmaps start uninitialised, so each operation has to write
 * every pixel of its result. Rectangles include all four bounds and are clipped before any row is
 * addressed.
 */
#include "platform/bitmap_ops.h"

#include <algorithm>
#include <cstring>

#include "platform/imageops/row_bands.h"
#include "platform/numeric.h"

namespace quintaro {

// Colour pictures get their first row pixel by pixel, and the other rows are copies of it. An
// alpha plane is left as it is.
void Fill(Bitmap& bitmap, Rgb colour) {
  if (bitmap.Empty()) return;
  if (bitmap.IsGray()) {
    std::memset(bitmap.Data(), GreyOf(colour.r, colour.g, colour.b), bitmap.SizeBytes());
    return;
  }
  std::uint8_t* row0 = bitmap.Row(0);
  for (int x = 0; x < bitmap.Width(); ++x) {
    row0[3 * x] = colour.b;
    row0[3 * x + 1] = colour.g;
    row0[3 * x + 2] = colour.r;
  }
  for (int y = 1; y < bitmap.Height(); ++y) std::memcpy(bitmap.Row(y), row0, bitmap.Stride());
}

// A rectangle wholly outside comes back empty, not as an error: columns 10..20 against width 8
// become 10..7. Callers must test Empty() before using the size.
Rect ClipRect(Rect rect, int width, int height) {
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, width - 1);
  rect.bottom = std::min(rect.bottom, height - 1);
  return rect;
}

Bitmap Crop(const Bitmap& source, Rect rect) {
  const Rect r = ClipRect(rect, source.Width(), source.Height());
  if (r.Empty())
    throw ImageError("Crop: the rectangle (" + std::to_string(rect.left) + ", " +
                     std::to_string(rect.top) + ", " + std::to_string(rect.right) + ", " +
                     std::to_string(rect.bottom) + ") lies outside the " +
                     std::to_string(source.Width()) + "x" + std::to_string(source.Height()) +
                     " picture");
  Bitmap out = Bitmap::Uninitialized(r.Width(), r.Height(), source.Format());
  const int bpp = source.Channels();
  // The plane has to exist before the bands start, as they write its rows in parallel; each band
  // then touches only its own rows.
  if (source.HasAlpha()) out.EnsureAlpha();
  // A camera-sized crop takes fresh pages: its rows are copied on many threads.
  ForEachRowBand(out.Width(), out.Height(), [&](RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) {
      std::memcpy(out.Row(y), source.Row(r.top + y) + static_cast<std::size_t>(r.left) * bpp, out.Stride());
      if (source.HasAlpha()) std::memcpy(out.AlphaRow(y), source.AlphaRow(r.top + y) + r.left, out.Width());
    }
  });
  return out;
}

// A negative left or top cuts source columns or rows off. The background goes in first, since the
// copy covers only the overlap, and the result has no alpha plane.
Bitmap ResizeCanvas(const Bitmap& source, int width, int height, int left, int top,
                    Rgb background) {
  Bitmap out = Bitmap::Uninitialized(width, height, source.Format());
  Fill(out, background);
  CopyRect(source, FullRect(source), out, left, top);
  return out;
}

// Rows have no padding, so one pass over the bytes serves both formats; alpha is not inverted.
void Negative(Bitmap& bitmap) {
  std::uint8_t* p = bitmap.Data();
  const std::size_t n = bitmap.SizeBytes();
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(255 - p[i]);
}

Bitmap ToGray(const Bitmap& source) {
  // A picture already in grey is returned as a full copy, alpha included.
  if (source.IsGray()) return source;
  Bitmap out = Bitmap::Uninitialized(source.Width(), source.Height(), PixelFormat::Gray8);
  ForEachRowBand(source.Width(), source.Height(), [&](RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) {
      const std::uint8_t* s = source.Row(y);
      std::uint8_t* d = out.Row(y);
      for (int x = 0; x < source.Width(); ++x, s += 3) d[x] = GreyOf(s[2], s[1], s[0]);
    }
  });
  if (source.HasAlpha()) {
    out.EnsureAlpha();
    // Both planes are packed at one byte a pixel and equal in size, so a single copy takes them
    // whole.
    std::memcpy(out.AlphaRow(0), source.AlphaRow(0), source.PixelCount());
  }
  return out;
}

Bitmap ToColor(const Bitmap& source) {
  if (!source.IsGray()) return source;
  Bitmap out = Bitmap::Uninitialized(source.Width(), source.Height(), PixelFormat::Bgr24);
  ForEachRowBand(source.Width(), source.Height(), [&](RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) {
      const std::uint8_t* s = source.Row(y);
      std::uint8_t* d = out.Row(y);
      for (int x = 0; x < source.Width(); ++x, d += 3) d[0] = d[1] = d[2] = s[x];
    }
  });
  if (source.HasAlpha()) {
    out.EnsureAlpha();
    std::memcpy(out.AlphaRow(0), source.AlphaRow(0), source.PixelCount());
  }
  return out;
}

Bitmap ToFormat(const Bitmap& source, PixelFormat format) {
  return format == PixelFormat::Gray8 ? ToGray(source) : ToColor(source);
}

// Copies pixels only, converting when the formats differ, and leaves both alpha planes alone.
// Parts outside either picture are dropped silently.
void CopyRect(const Bitmap& source, Rect sourceRect, Bitmap& target, int x, int y) {
  Rect s = ClipRect(sourceRect, source.Width(), source.Height());
  if (s.Empty()) return;
  // Where the clipped source lands, then clip again against the target.
  int dx = x + (s.left - sourceRect.left);
  int dy = y + (s.top - sourceRect.top);
  // A start left of the target skips source columns instead: dx = -3 moves s.left on by 3 and
  // lands at column 0.
  if (dx < 0) { s.left -= dx; dx = 0; }
  if (dy < 0) { s.top -= dy; dy = 0; }
  // Needs the corrected dx and s.left: with target width 100, dx 90 and s.left 0, the right bound
  // is at most 9, which fills columns 90..99. A dx past the right edge makes the rectangle empty.
  s.right = std::min(s.right, s.left + (target.Width() - dx) - 1);
  s.bottom = std::min(s.bottom, s.top + (target.Height() - dy) - 1);
  if (s.Empty()) return;
  const int w = s.Width();
  for (int row = 0; row < s.Height(); ++row) {
    const std::uint8_t* src = source.Row(s.top + row);
    std::uint8_t* dst = target.Row(dy + row);
    if (source.Format() == target.Format()) {
      const int bpp = source.Channels();
      std::memcpy(dst + static_cast<std::size_t>(dx) * bpp, src + static_cast<std::size_t>(s.left) * bpp,
                  static_cast<std::size_t>(w) * bpp);
    } else if (target.IsGray()) {
      const std::uint8_t* p = src + 3 * static_cast<std::size_t>(s.left);
      for (int i = 0; i < w; ++i, p += 3) dst[dx + i] = GreyOf(p[2], p[1], p[0]);
    } else {
      std::uint8_t* d = dst + 3 * static_cast<std::size_t>(dx);
      for (int i = 0; i < w; ++i, d += 3) d[0] = d[1] = d[2] = src[s.left + i];
    }
  }
}

}  // namespace quintaro
