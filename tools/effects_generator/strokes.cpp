/*
 * Paints soft-edged marks into a plane of floats, where each pixel keeps the larger of its old and
 * its new value, so the order of stamps does not matter. For a wandering line, GrowPath makes the
 * points, AlongPath gives each a radius and value from a profile, and DrawStroke fills the gaps
 * between these samples with StampDisc. StampBlob draws irregular specks and hands the tiniest to
 * StampDisc. EndTaper yields a factor that a profile can multiply in.
 */
#include "tools/effects_generator/strokes.h"

#include <algorithm>
#include <cmath>

#include "tools/effects_generator/gradient_noise.h"

namespace quintaro::effects {

void StampDisc(Plane& plane, double cx, double cy, double radius, double value, Edges edges) {
  // Radius 0.2 is drawn as radius 0.5 at 0.4 of the value; a zero or negative radius gives value 0
  // and draws nothing.
  if (radius < 0.5) {
    value *= std::max(0.0, radius) * 2.0;
    radius = 0.5;
  }
  // Negated so that a NaN value returns here as well.
  if (!(value > 0.0)) return;
  const int w = plane.Width(), h = plane.Height();
  // Coverage ends half a pixel beyond the radius, so one extra pixel on each side holds the whole
  // rim.
  const int x0 = static_cast<int>(std::floor(cx - radius - 1.0));
  const int x1 = static_cast<int>(std::ceil(cx + radius + 1.0));
  const int y0 = static_cast<int>(std::floor(cy - radius - 1.0));
  const int y1 = static_cast<int>(std::ceil(cy + radius + 1.0));
  for (int y = y0; y <= y1; ++y) {
    int py = y;
    // The remainder of a negative number is negative in C++, hence the added h: row -1 of 256
    // becomes 255. Distances below still use the unwrapped y, so a disc continues across the edge.
    if (edges == Edges::Wrap) py = ((y % h) + h) % h;
    else if (y < 0 || y >= h) continue;
    float* row = plane.Row(py);
    const double dy = y + 0.5 - cy;
    for (int x = x0; x <= x1; ++x) {
      int px = x;
      if (edges == Edges::Wrap) px = ((x % w) + w) % w;
      else if (x < 0 || x >= w) continue;
      const double dx = x + 0.5 - cx;
      // Falls from 1 to 0 over one pixel centred on the radius: with radius 3, distance 2.8 gives
      // 0.7 and 3.5 gives 0.
      const double cover = std::clamp(radius + 0.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
      const float v = static_cast<float>(value * cover);
      if (v > row[px]) row[px] = v;
    }
  }
}

void StampBlob(Plane& plane, const Blob& blob, Edges edges) {
  // The disc has the area of the stretched ellipse: radius 0.5 and stretch 4 give radius 1. Angle,
  // roughness, softness and seed play no part at this size.
  if (blob.radius < 0.9) {
    StampDisc(plane, blob.x, blob.y, blob.radius * std::sqrt(blob.stretch), blob.value, edges);
    return;
  }
  const GradientNoise outline(blob.seed), body(blob.seed ^ 0x5bd1e995u);
  const int w = plane.Width(), h = plane.Height();
  const double ca = std::cos(blob.angle), sa = std::sin(blob.angle);
  // Half the side of a square box, so it serves every angle. It leaves room for outline noise of
  // twice the roughness, plus the soft rim.
  const double reach = blob.radius * blob.stretch * (1.0 + 2.0 * blob.roughness) + blob.softness + 2.0;
  const int x0 = static_cast<int>(std::floor(blob.x - reach)), x1 = static_cast<int>(std::ceil(blob.x + reach));
  const int y0 = static_cast<int>(std::floor(blob.y - reach)), y1 = static_cast<int>(std::ceil(blob.y + reach));
  for (int y = y0; y <= y1; ++y) {
    int py = y;
    if (edges == Edges::Wrap) py = ((y % h) + h) % h;
    else if (y < 0 || y >= h) continue;
    float* row = plane.Row(py);
    for (int x = x0; x <= x1; ++x) {
      int px = x;
      if (edges == Edges::Wrap) px = ((x % w) + w) % w;
      else if (x < 0 || x >= w) continue;
      const double dx = x + 0.5 - blob.x, dy = y + 0.5 - blob.y;
      // Turns the offset into the blob's own axes and undoes the stretch, so the ellipse can be
      // tested as a circle: with stretch 2, a point 10 pixels along the axis has u = 5.
      const double u = (dx * ca + dy * sa) / blob.stretch, v = -dx * sa + dy * ca;
      const double r = std::hypot(u, v);
      // The outline noise is sampled on a circle of directions, not by angle, so it closes without
      // a seam. The centre has no direction and takes (1, 0) to avoid dividing by zero.
      const double cu = r > 0 ? u / r : 1.0, cv = r > 0 ? v / r : 0.0;
      const double edge = blob.radius * (1.0 + blob.roughness * (outline.Fractal(cu * 1.1 + 3.0, cv * 1.1, 2) +
                                                                  0.35 * outline.At(cu * 4.0 + 9.0, cv * 4.0)));
      // Half covered exactly on the outline; the lower limit of 0.5 keeps the division valid at
      // softness 0.
      const double cover = std::clamp((edge - r) / std::max(0.5, blob.softness) + 0.5, 0.0, 1.0);
      if (cover <= 0) continue;
      const double inside = 0.88 + 0.12 * body.At(u / blob.radius * 0.8, v / blob.radius * 0.8);
      const float value = static_cast<float>(blob.value * cover * std::min(1.0, inside));
      if (value > row[px]) row[px] = value;
    }
  }
}

void DrawStroke(Plane& plane, const std::vector<StrokeSample>& samples, Edges edges) {
  if (samples.empty()) return;
  StampDisc(plane, samples[0].x, samples[0].y, samples[0].radius, samples[0].value, edges);
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const StrokeSample& a = samples[i - 1];
    const StrokeSample& b = samples[i];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // Samples 2 pixels apart get 6 discs. At least one step means that coinciding samples still
    // stamp b; s starts at 1 because a is already drawn.
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 3.0)));
    for (int s = 1; s <= steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      StampDisc(plane, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                a.radius + (b.radius - a.radius) * t, a.value + (b.value - a.value) * t, edges);
    }
  }
}

std::vector<Point> GrowPath(Rng& rng, Point start, double heading, double length, const PathStyle& style) {
  std::vector<Point> path{start};
  const double heading0 = heading;
  double curvature = 0.0;
  // The fraction is dropped: length 7 with step 2 gives 3 steps and 4 points. Even a very short
  // path gets two points.
  const int steps = std::max(1, static_cast<int>(length / style.step));
  Point p = start;
  for (int i = 0; i < steps; ++i) {
    // Old bends fade while new noise comes in, so the heading turns gradually; the pull then draws
    // it back towards the starting heading.
    curvature = curvature * style.curvatureDamping + rng.Normal() * style.curvatureNoise;
    heading += curvature - style.pull * (heading - heading0);
    p.x += std::cos(heading) * style.step;
    p.y += std::sin(heading) * style.step;
    path.push_back(p);
  }
  return path;
}

std::vector<StrokeSample> AlongPath(const std::vector<Point>& path,
                                    const std::function<StrokeSample(double t)>& profile) {
  std::vector<StrokeSample> out;
  out.reserve(path.size());
  // A single point gets t = 0 instead of a division by zero. For an empty path the subtraction
  // wraps around, but the loop never runs.
  const double n = std::max<double>(1.0, static_cast<double>(path.size() - 1));
  for (std::size_t i = 0; i < path.size(); ++i) {
    StrokeSample s = profile(static_cast<double>(i) / n);
    // The path decides the position; whatever x and y the profile set are overwritten.
    s.x = path[i].x;
    s.y = path[i].y;
    out.push_back(s);
  }
  return out;
}

double EndTaper(double t, double share) {
  // No taper, and no zero-width ramp for SmoothStep. Above a share of 0.5 the two ramps overlap
  // and the middle stays below 1.
  if (share <= 0.0) return 1.0;
  return SmoothStep(0.0, share, t) * SmoothStep(0.0, share, 1.0 - t);
}

}  // namespace quintaro::effects
