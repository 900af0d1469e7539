#pragma once
// A small canvas over a colour bitmap that draws as the classic 2-D drawing interface does:
// a rectangle covers Left..Right-1 and Top..Bottom-1, a line covers its start and stops just
// before its end, everything outside the bitmap is clipped. A dotted pen draws 3 pixels on,
// 3 off from the line's start, and paints the gaps in the background colour (the
// background mode of a solid brush). Only horizontal and vertical lines are drawn: nothing
// here needs another.

#include <cstdint>

#include "platform/bitmap.h"

namespace quintaro {

class TRasterCanvas {
 public:
  enum class TPenStyle { Solid, Dot };

  explicit TRasterCanvas(Bitmap& bitmap) : bitmap_(bitmap) {}

  void SetPen(Rgb colour, TPenStyle style = TPenStyle::Solid) {
    pen_ = colour;
    style_ = style;
  }
  // The brush also gives the colour of a dotted line's gaps.
  void SetBrush(Rgb colour) { brush_ = colour; }

  void Pixel(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return;
    std::uint8_t* p = bitmap_.Row(y) + 3 * static_cast<std::size_t>(x);
    p[0] = colour.b;
    p[1] = colour.g;
    p[2] = colour.r;
  }
  // Fills with the brush, no border.
  void FillRect(int left, int top, int right, int bottom);
  // A pen border on the outermost pixels, the brush inside.
  void Rectangle(int left, int top, int right, int bottom);
  void MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
  }
  // From the current position to (x, y), which becomes the current position; (x, y) itself
  // is not drawn. Throws std::invalid_argument for a slanted line.
  void LineTo(int x, int y);

 private:
  Bitmap& bitmap_;
  Rgb pen_{};
  Rgb brush_{};
  TPenStyle style_ = TPenStyle::Solid;
  int x_ = 0, y_ = 0;
};

}  // namespace quintaro
