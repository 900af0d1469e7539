#pragma once
// Brushes of the pictures: anti-aliased discs and strokes kept by their maximum (so a
// stroke crossing itself does not get brighter), and paths that wander like hairs,
// fibres and scratches do.

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/effects_generator/plane.h"
#include "tools/effects_generator/random.h"

namespace quintaro::effects {

struct Point {
  double x = 0, y = 0;
};

struct StrokeSample {
  double x = 0, y = 0;
  double radius = 0.5;  // half the width in pixels; below 0.5 the value is thinned instead
  double value = 1.0;
};

// plane := max(plane, value * coverage of the disc) around (cx, cy).
void StampDisc(Plane& plane, double cx, double cy, double radius, double value, Edges edges);

// An irregular speck: an outline that wanders around a stretched ellipse, a soft rim
// (`softness` pixels) and a body whose density varies gently. Kept by maximum.
struct Blob {
  double x = 0, y = 0;
  double radius = 1;       // before stretching
  double stretch = 1;      // length over width
  double angle = 0;        // of the long axis, radians
  double roughness = 0.3;  // how far the outline wanders, as a share of the radius
  double softness = 0.7;
  double value = 1;
  std::uint64_t seed = 0;
};
void StampBlob(Plane& plane, const Blob& blob, Edges edges);

// Discs along the samples, at most a third of a pixel apart, radius and value
// interpolated in between.
void DrawStroke(Plane& plane, const std::vector<StrokeSample>& samples, Edges edges);

struct PathStyle {
  double step = 2.0;              // pixels between points
  double curvatureNoise = 0.0;    // standard deviation of the change of curvature per step
  double curvatureDamping = 0.9;  // curvature kept from one step to the next
  double pull = 0.0;              // share of the heading's drift pulled back each step
};

// A path `length` pixels long starting at `start` towards `heading` (radians): the heading
// turns by a curvature that itself wanders, which gives the smooth bends of hairs and the
// tight curls of fibres depending on the style.
std::vector<Point> GrowPath(Rng& rng, Point start, double heading, double length, const PathStyle& style);

// Stroke samples along a path: profile(t) gives (radius, value) for t = 0..1 along it.
std::vector<StrokeSample> AlongPath(const std::vector<Point>& path,
                                    const std::function<StrokeSample(double t)>& profile);

// A taper for both ends of a stroke: 0 at the ends, 1 from `share` inwards.
double EndTaper(double t, double share);

}  // namespace quintaro::effects
