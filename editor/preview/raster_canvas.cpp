/*
 * Draws by writing blue, green and red bytes into the bitmap's rows; FillRect clips once up front,
 * while borders and lines go through Pixel, which clips each point.
 */
#include "editor/preview/raster_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace quintaro {

namespace {

// A dotted pen's pattern: on for the first 3 of every 6 pixels from the line's start.
constexpr int kDotOn = 3, kDotPeriod = 6;

}  // namespace

void TRasterCanvas::FillRect(int left, int top, int right, int bottom) {
  const int x0 = std::max(left, 0), x1 = std::min(right, bitmap_.Width());
  const int y0 = std::max(top, 0), y1 = std::min(bottom, bitmap_.Height());
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* p = bitmap_.Row(y) + 3 * static_cast<std::size_t>(x0);
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = brush_.b;
      p[1] = brush_.g;
      p[2] = brush_.r;
    }
  }
}

void TRasterCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  // The fill leaves out the border pixels; for a rectangle 1 or 2 pixels wide it is empty and only
  // the pen shows.
  FillRect(left + 1, top + 1, right - 1, bottom - 1);
  for (int x = left; x < right; ++x) {
    Pixel(x, top, pen_);
    Pixel(x, bottom - 1, pen_);
  }
  for (int y = top; y < bottom; ++y) {
    Pixel(left, y, pen_);
    Pixel(right - 1, y, pen_);
  }
}

void TRasterCanvas::LineTo(int x, int y) {
  if (x != x_ && y != y_) throw std::invalid_argument("TRasterCanvas draws only horizontal and vertical lines");
  // One difference is 0, so the sum is the length. From x 10 to 4 it is 6: pixels 10 down to 5,
  // and with a dotted pen 10 to 8 take the pen, 7 to 5 the brush.
  const int length = std::abs(x - x_) + std::abs(y - y_);
  const int sx = x > x_ ? 1 : (x < x_ ? -1 : 0), sy = y > y_ ? 1 : (y < y_ ? -1 : 0);
  for (int i = 0; i < length; ++i) {
    const bool on = style_ == TPenStyle::Solid || i % kDotPeriod < kDotOn;
    Pixel(x_ + i * sx, y_ + i * sy, on ? pen_ : brush_);
  }
  x_ = x;
  y_ = y;
}

}  // namespace quintaro
