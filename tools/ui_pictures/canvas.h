#pragma once
// The drawing surface of the interface pictures: colour and coverage in floating point,
// shapes given by their signed distance (negative inside, in pixels), each edge smoothed
// over one pixel. No font or platform drawing library takes part, so the same program
// draws the same bytes on every machine.

#include <cmath>
#include <functional>
#include <vector>

#include "platform/bitmap.h"

namespace quintaro::ui_pictures {

struct Colour {
  double r = 0, g = 0, b = 0;  // 0..1
};

inline Colour Rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
inline Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Signed distance of a point to a shape, in pixels.
using Shape = std::function<double(double x, double y)>;

namespace shapes {
Shape Circle(double cx, double cy, double radius);
// A box of half sizes hw x hh around (cx, cy) with corners rounded by `radius`.
Shape RoundedBox(double cx, double cy, double hw, double hh, double radius);
// A line from a to b, `halfWidth` on each side, round ends.
Shape Segment(double ax, double ay, double bx, double by, double halfWidth);
// A circle's outline `halfWidth` on each side of `radius`; between the angles a0..a1
// (radians, counter-clockwise from the right, y down) when they are given, with round ends.
Shape Ring(double cx, double cy, double radius, double halfWidth);
Shape Arc(double cx, double cy, double radius, double halfWidth, double a0, double a1);
// A convex or concave polygon (even-odd inside).
Shape Polygon(std::vector<std::pair<double, double>> points);
Shape Union(Shape a, Shape b);
Shape Union(std::vector<Shape> parts);
Shape Subtract(Shape from, Shape cut);
Shape Intersect(Shape a, Shape b);
// The shape grown by `by` pixels (an outline around it when painted first).
Shape Grow(Shape shape, double by);
}  // namespace shapes

class Canvas {
 public:
  // Every pixel `background` with coverage `alpha` (0 transparent .. 1 opaque).
  Canvas(int width, int height, Colour background, double alpha = 1.0);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Lays `colour` over the pixels the shape covers, at `opacity`.
  void Paint(const Shape& shape, Colour colour, double opacity = 1.0);
  // Same with a colour per position.
  void Paint(const Shape& shape, const std::function<Colour(double x, double y)>& colour, double opacity = 1.0);
  // Lays `colour` over every pixel with the strength `amount(x, y)` (0..1): glows, shades.
  void Wash(const std::function<double(double x, double y)>& amount, Colour colour);
  // A grey mask (0..255 = 0..1) laid at (left, top) in `colour`.
  void PaintMask(const Bitmap& mask, int left, int top, Colour colour, double opacity = 1.0);

  // Pixels whose coverage is below half a level get `key`: the colour the program treats
  // as transparent in a picture without alpha.
  void KeyTransparent(Colour key);

  // Rounded to bytes (half to even); with alpha when asked.
  Bitmap ToBitmap(bool withAlpha = false) const;

 private:
  void Blend(int x, int y, Colour c, double a);
  int width_, height_;
  std::vector<double> r_, g_, b_, a_;
};

}  // namespace quintaro::ui_pictures
