/*
 * Turns distance functions into smooth-edged pictures. The shape functions return closures that
 * own their parameters or inner shapes, so they can be nested freely and outlive their arguments.
 * Canvas calls a shape at each pixel's centre, converts the distance to coverage and passes it to
 * Blend, through which paints, washes and masks all go. Later calls lie over earlier ones, so
 * their order decides the picture. ToBitmap rounds to bytes at the end, which keeps rounding
 * errors from building up between layers.
 */
#include "tools/ui_pictures/canvas.h"

#include <algorithm>
#include <utility>

#include "platform/numeric.h"

namespace quintaro::ui_pictures {

namespace shapes {

namespace {
constexpr double kPi = 3.14159265358979323846;
double Length(double x, double y) { return std::sqrt(x * x + y * y); }
}  // namespace

Shape Circle(double cx, double cy, double radius) {
  return [=](double x, double y) { return Length(x - cx, y - cy) - radius; };
}

Shape RoundedBox(double cx, double cy, double hw, double hh, double radius) {
  return [=](double x, double y) {
    const double qx = std::abs(x - cx) - hw + radius, qy = std::abs(y - cy) - hh + radius;
    // The first term measures points beyond the inner box, the second those within it. For half
    // sizes 10 x 5 and radius 2, the centre gives qx = -8 and qy = -3, hence 0 - 3 - 2 = -5, the
    // distance to the nearest side.
    return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
  };
}

Shape Segment(double ax, double ay, double bx, double by, double halfWidth) {
  return [=](double x, double y) {
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;
    // t is the place of the nearest point along the line, held between its ends. When both ends
    // coincide, it stays 0 and the shape becomes a disc.
    const double t = lengthSquared > 0 ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0) : 0.0;
    return Length(px - t * dx, py - t * dy) - halfWidth;
  };
}

Shape Ring(double cx, double cy, double radius, double halfWidth) {
  return [=](double x, double y) { return std::abs(Length(x - cx, y - cy) - radius) - halfWidth; };
}

Shape Arc(double cx, double cy, double radius, double halfWidth, double a0, double a1) {
  return [=](double x, double y) {
    // Angles grow counter-clockwise on the screen, where y points down.
    double a = std::atan2(-(y - cy), x - cx);
    while (a < a0) a += 2 * kPi;
    while (a >= a0 + 2 * kPi) a -= 2 * kPi;
    // a has been brought into the turn that starts at a0, so one comparison is enough even across
    // the zero angle: with a0 = 5.5 and a1 = 7, a point at 0.2 becomes 6.48 and lies on the arc.
    if (a <= a1) return std::abs(Length(x - cx, y - cy) - radius) - halfWidth;
    const double e0x = cx + radius * std::cos(a0), e0y = cy - radius * std::sin(a0);
    const double e1x = cx + radius * std::cos(a1), e1y = cy - radius * std::sin(a1);
    return std::min(Length(x - e0x, y - e0y), Length(x - e1x, y - e1y)) - halfWidth;
  };
}

Shape Polygon(std::vector<std::pair<double, double>> points) {
  return [points = std::move(points)](double x, double y) {
    double best = 1e300;
    bool inside = false;
    // j starts at the last point, so the edge that closes the polygon is included. With no points
    // the loop does not run and the result covers nothing.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto [ax, ay] = points[j];
      const auto [bx, by] = points[i];
      const double dx = bx - ax, dy = by - ay, px = x - ax, py = y - ay;
      const double lengthSquared = dx * dx + dy * dy;
      const double t = lengthSquared > 0 ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0) : 0.0;
      best = std::min(best, Length(px - t * dx, py - t * dy));
      // Counts the edges crossed by a ray to the right. The first test fails for horizontal edges,
      // so dy is not 0 where it divides.
      if ((ay > y) != (by > y) && x < ax + (y - ay) * dx / dy) inside = !inside;
    }
    return inside ? -best : best;
  };
}

Shape Union(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](double x, double y) { return std::min(a(x, y), b(x, y)); };
}

Shape Union(std::vector<Shape> parts) {
  return [parts = std::move(parts)](double x, double y) {
    double d = 1e300;
    for (const Shape& part : parts) d = std::min(d, part(x, y));
    return d;
  };
}

Shape Subtract(Shape from, Shape cut) {
  return [from = std::move(from), cut = std::move(cut)](double x, double y) {
    // Negating cut swaps its inside and outside: a point 3 deep in from and 2 deep in cut gives
    // max(-3, 2) = 2, outside.
    return std::max(from(x, y), -cut(x, y));
  };
}

Shape Intersect(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](double x, double y) { return std::max(a(x, y), b(x, y)); };
}

Shape Grow(Shape shape, double by) {
  return [shape = std::move(shape), by](double x, double y) { return shape(x, y) - by; };
}

}  // namespace shapes

// g_, b_ and a_ take their length from r_, so r_ must stay declared before them.
Canvas::Canvas(int width, int height, Colour background, double alpha)
    : width_(width),
      height_(height),
      r_(static_cast<std::size_t>(width) * height, background.r),
      g_(r_.size(), background.g),
      b_(r_.size(), background.b),
      a_(r_.size(), alpha) {
  CheckPictureSize(width, height, "interface picture");
}

// The colours are stored without being multiplied by alpha, hence the division by out. Over an
// empty pixel the result is exactly c, with no trace of the background colour; 0.5 over 0.5 gives
// alpha 0.75, two thirds of it from c. a must not exceed 1.
void Canvas::Blend(int x, int y, Colour c, double a) {
  if (a <= 0) return;
  const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
  // Colour over colour with coverage: the result's colour is the covered mix.
  const double out = a + a_[i] * (1 - a);
  if (out <= 0) return;
  r_[i] = (c.r * a + r_[i] * a_[i] * (1 - a)) / out;
  g_[i] = (c.g * a + g_[i] * a_[i] * (1 - a)) / out;
  b_[i] = (c.b * a + b_[i] * a_[i] * (1 - a)) / out;
  a_[i] = out;
}

void Canvas::Paint(const Shape& shape, Colour colour, double opacity) {
  Paint(shape, [colour](double, double) { return colour; }, opacity);
}

void Canvas::Paint(const Shape& shape, const std::function<Colour(double x, double y)>& colour, double opacity) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      // A pixel is full from half a pixel inside the edge, half covered on it and empty from half
      // a pixel outside.
      const double coverage = std::clamp(0.5 - shape(cx, cy), 0.0, 1.0);
      if (coverage > 0) Blend(x, y, colour(cx, cy), coverage * opacity);
    }
}

void Canvas::Wash(const std::function<double(double x, double y)>& amount, Colour colour) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) Blend(x, y, colour, std::clamp(amount(x + 0.5, y + 0.5), 0.0, 1.0));
}

void Canvas::PaintMask(const Bitmap& mask, int left, int top, Colour colour, double opacity) {
  for (int y = 0; y < mask.Height(); ++y) {
    const int ty = top + y;
    if (ty < 0 || ty >= height_) continue;
    const std::uint8_t* row = mask.Row(y);
    for (int x = 0; x < mask.Width(); ++x) {
      const int tx = left + x;
      if (tx < 0 || tx >= width_) continue;
      // A colour mask is read through its green byte.
      const std::uint8_t level = mask.IsGray() ? row[x] : row[3 * x + 1];
      Blend(tx, ty, colour, level / 255.0 * opacity);
    }
  }
}

void Canvas::KeyTransparent(Colour key) {
  for (std::size_t i = 0; i < a_.size(); ++i) {
    // This is the limit below which alpha would round to 0. The pixel also becomes opaque, since
    // ToBitmap without alpha would otherwise darken the key to black; call this after painting and
    // before ToBitmap.
    if (a_[i] < 0.5 / 255) {
      r_[i] = key.r, g_[i] = key.g, b_[i] = key.b, a_[i] = 1;
    }
  }
}

Bitmap Canvas::ToBitmap(bool withAlpha) const {
  Bitmap out(width_, height_);
  if (withAlpha) out.EnsureAlpha();
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* row = out.Row(y);
    for (int x = 0; x < width_; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
      // Without alpha the colour lies over black, as the program's panels are.
      const double cover = withAlpha ? 1.0 : a_[i];
      row[3 * x] = ToByteRange(b_[i] * cover * 255);
      row[3 * x + 1] = ToByteRange(g_[i] * cover * 255);
      row[3 * x + 2] = ToByteRange(r_[i] * cover * 255);
      if (withAlpha) out.AlphaRow(y)[x] = ToByteRange(a_[i] * 255);
    }
  }
  return out;
}

}  // namespace quintaro::ui_pictures
