// Scratches on the film: long straight-ish lines along the direction the film ran through
// the camera, faint hairlines, short scuffs from grit, white specks and hairs that lay on
// the negative when it was printed. Everything is drawn wrapped around the picture's edges.

#include <algorithm>
#include <cmath>

#include "tools/effects_generator/families.h"
#include "tools/effects_generator/gradient_noise.h"
#include "tools/effects_generator/plane.h"
#include "tools/effects_generator/strokes.h"

namespace quintaro::effects {

namespace {

constexpr double kPi = 3.141592653589793;

struct ScratchRecipe {
  int longScratches;
  int hairlines;
  int scuffs;
  int specks;
  int hairs;
  bool horizontal;  // tramlines along the long side instead of down the frame
};

// Variants 1..7: a few clean scratches, rain, tramlines, scuffed, dusty, hairy, worn out.
constexpr ScratchRecipe kRecipes[7] = {
    {4, 6, 3, 260, 1, false},
    {2, 30, 0, 140, 0, false},
    {5, 9, 4, 220, 0, true},
    {1, 4, 70, 320, 1, false},
    {2, 3, 6, 1300, 3, false},
    {3, 5, 8, 300, 9, false},
    {9, 22, 30, 850, 3, false},
};

const Tint kScratchTints[] = {
    {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 0.97, 0.9}, {1, 0.92, 0.78}, {0.82, 1, 0.94}, {1, 0.86, 0.97},
};

struct Canvas {
  ColourPlanes sharp;
  Plane soft;  // blurred more: large faint specks
  int w, h;
  double scale;  // 1 at 3000 pixels wide
};

// A scratch is never narrower than a pixel, whatever the picture's size: thinner, it would
// only be drawn fainter and fade away on small pictures.
constexpr double kNarrowestStroke = 0.5;  // radius in pixels

void DrawTinted(Canvas& c, const std::vector<StrokeSample>& stroke, Tint tint) {
  for (int ch = 0; ch < 3; ++ch) {
    const double k = ch == 0 ? tint.r : (ch == 1 ? tint.g : tint.b);
    std::vector<StrokeSample> s = stroke;
    for (auto& p : s) {
      p.value *= k;
      p.radius = std::max(p.radius, kNarrowestStroke);
    }
    DrawStroke(c.sharp[ch], s, Edges::Wrap);
  }
}

Tint PickTint(Rng& rng) { return kScratchTints[rng.Chance(0.6) ? 0 : rng.Int(1, 6)]; }

// One scratch along the film: x(y) wanders slowly; a scratch over the whole length closes
// on itself so the wrapped picture shows no jog.
// Noise along a scratch that repeats once per `along` pixels, with `cells` features in it.
class AlongNoise {
 public:
  AlongNoise(std::uint64_t seed, double along, double featurePixels)
      : cells_(std::max(1, static_cast<int>(std::lround(along / featurePixels)))),
        along_(along), noise_(seed, cells_) {}
  double At(double a, int octaves = 3) const { return noise_.Fractal(cells_ * a / along_, 0.37, octaves); }

 private:
  int cells_;
  double along_;
  GradientNoise noise_;
};

// One scratch along the film: it wanders slowly across; a scratch over the whole length
// closes on itself (all its noises repeat once per length) so the wrapped picture shows
// no jog.
void LongScratch(Canvas& c, Rng rng, bool horizontal, double strength, double widthScale) {
  const int along = horizontal ? c.w : c.h;
  const int across = horizontal ? c.h : c.w;
  const AlongNoise drift(rng.Next(), along, along / 3.0);
  const AlongNoise jitter(rng.Next(), along, 7.0 * c.scale);
  const AlongNoise wobble(rng.Next(), along, 90.0 * c.scale);
  const AlongNoise brightness(rng.Next(), along, 160.0 * c.scale);
  const double gapScale = rng.Uniform(3, 12);
  const AlongNoise gaps(rng.Next(), along, along / gapScale);
  const bool whole = rng.Chance(0.55);
  const double length = whole ? along : along * rng.Uniform(0.12, 0.7);
  const double start = rng.Uniform(0, along);
  const double position = rng.Uniform(0, across);
  const double wander = rng.Uniform(2.0, 14.0) * c.scale;
  const double slope = whole ? 0.0 : rng.Normal(0, 0.012);
  const double radius = rng.Uniform(0.35, 1.15) * c.scale * widthScale;
  const double value = strength * rng.Uniform(0.45, 1.0);
  const double gapShare = rng.Uniform(0.0, 0.4);
  const Tint tint = PickTint(rng);
  const int n = std::max(2, static_cast<int>(length / 2.0));
  std::vector<StrokeSample> stroke;
  stroke.reserve(n + 1);
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double a = start + t * length;
    const double offset = wander * drift.At(a) + 0.6 * c.scale * jitter.At(a, 2) + slope * (a - start);
    StrokeSample s;
    const double u = position + offset;
    s.x = horizontal ? a : u;
    s.y = horizontal ? u : a;
    s.radius = radius * std::clamp(0.75 + 0.9 * wobble.At(a), 0.3, 1.6);
    const double gap = SmoothStep(gapShare - 0.08, gapShare + 0.08, gaps.At(a));
    const double bright = std::clamp(0.5 + 1.6 * brightness.At(a, 4), 0.04, 1.0) * (0.75 + 0.25 * jitter.At(a + 1000, 1));
    s.value = value * bright * (1.0 - gap) * (whole ? 1.0 : EndTaper(t, 0.08));
    stroke.push_back(s);
  }
  DrawTinted(c, stroke, tint);
  // a companion: the same grit scored a fainter line beside it over part of its run
  if (rng.Chance(0.3)) {
    const double side = (rng.Chance(0.5) ? -1 : 1) * rng.Uniform(2.5, 9) * c.scale;
    const double from = rng.Uniform(0, 0.6), to = from + rng.Uniform(0.15, 0.4), k = rng.Uniform(0.25, 0.6);
    std::vector<StrokeSample> twin;
    for (std::size_t i = 0; i < stroke.size(); ++i) {
      const double t = static_cast<double>(i) / (stroke.size() - 1);
      if (t < from || t > to) continue;
      StrokeSample s = stroke[i];
      (horizontal ? s.y : s.x) += side;
      s.radius *= 0.7;
      s.value *= k * EndTaper((t - from) / (to - from), 0.2);
      twin.push_back(s);
    }
    DrawTinted(c, twin, tint);
  }
}

void Scuff(Canvas& c, Rng rng) {
  const double heading = rng.Uniform(0, 2 * kPi);
  const double length = rng.PowerLaw(15, 320, 1.8) * c.scale;
  PathStyle style;
  style.step = 1.5 * c.scale;
  style.curvatureNoise = rng.Uniform(0.0005, 0.004);
  style.curvatureDamping = 0.98;
  const Point start{rng.Uniform(0, c.w), rng.Uniform(0, c.h)};
  const double radius = rng.Uniform(0.3, 0.75) * c.scale;
  const double value = rng.Uniform(0.25, 0.75);
  const Tint tint = PickTint(rng);
  const int lines = rng.Chance(0.35) ? rng.Int(2, 4) : 1;
  const double spacing = rng.Uniform(2.5, 7) * c.scale;
  const std::vector<Point> path = GrowPath(rng, start, heading, length, style);
  const GradientNoise profile(rng.Next());
  for (int k = 0; k < lines; ++k) {
    std::vector<Point> shifted = path;
    const double off = k * spacing;
    for (auto& p : shifted) {
      p.x += -std::sin(heading) * off;
      p.y += std::cos(heading) * off;
    }
    const double kv = value * (k == 0 ? 1.0 : rng.Uniform(0.3, 0.8));
    DrawTinted(c, AlongPath(shifted, [&](double t) {
                 StrokeSample s;
                 s.radius = radius * (0.7 + 0.3 * profile.Line(t * 4 + k));
                 s.value = kv * EndTaper(t, 0.25) * std::clamp(0.75 + 0.5 * profile.Line(t * 9 + 3 * k), 0.0, 1.0);
                 return s;
               }),
               tint);
  }
}

void StampAll(Canvas& c, const Blob& blob, Tint tint) {
  Blob b = blob;
  b.value = blob.value * tint.r;
  StampBlob(c.sharp.red, b, Edges::Wrap);
  b.value = blob.value * tint.g;
  StampBlob(c.sharp.green, b, Edges::Wrap);
  b.value = blob.value * tint.b;
  StampBlob(c.sharp.blue, b, Edges::Wrap);
}

void Speck(Canvas& c, Rng rng) {
  const double x = rng.Uniform(0, c.w), y = rng.Uniform(0, c.h);
  Blob blob;
  blob.x = x;
  blob.y = y;
  blob.angle = rng.Uniform(0, kPi);
  blob.seed = rng.Next();
  if (rng.Chance(0.03)) {
    // a faint, out-of-focus speck
    blob.radius = rng.Uniform(2.5, 8) * c.scale;
    blob.stretch = rng.Uniform(1, 1.6);
    blob.roughness = 0.3;
    blob.softness = blob.radius * 0.8;
    blob.value = rng.Uniform(0.1, 0.28);
    StampBlob(c.soft, blob, Edges::Wrap);
    return;
  }
  blob.radius = rng.PowerLaw(0.35, 4.0, 2.5) * c.scale;
  blob.stretch = rng.Chance(0.12) ? rng.Uniform(2, 4.5) : rng.Uniform(1, 1.8);
  blob.roughness = rng.Uniform(0.2, 0.5);
  blob.softness = rng.Uniform(0.6, 1.3) * c.scale;
  blob.value = rng.Uniform(0.45, 1.0);
  const Tint tint = rng.Chance(0.85) ? Tint{} : PickTint(rng);
  StampAll(c, blob, tint);
  if (blob.radius > 1.5 * c.scale && rng.Chance(0.4)) {
    // a crumb or two beside it
    const int crumbs = rng.Int(1, 3);
    for (int k = 0; k < crumbs; ++k) {
      Blob crumb = blob;
      crumb.x += rng.Normal(0, blob.radius * 1.6);
      crumb.y += rng.Normal(0, blob.radius * 1.6);
      crumb.radius *= rng.Uniform(0.25, 0.6);
      crumb.value *= rng.Uniform(0.6, 1.0);
      crumb.seed = rng.Next();
      StampAll(c, crumb, tint);
    }
  }
}

void WhiteHair(Canvas& c, Rng rng) {
  PathStyle style;
  style.step = 2.0 * c.scale;
  style.curvatureNoise = rng.Uniform(0.002, 0.008);
  style.curvatureDamping = 0.96;
  const double length = rng.Uniform(150, 900) * c.scale;
  const std::vector<Point> path =
      GrowPath(rng, {rng.Uniform(0, c.w), rng.Uniform(0, c.h)}, rng.Uniform(0, 2 * kPi), length, style);
  const double radius = rng.Uniform(0.45, 1.0) * c.scale;
  const double value = rng.Uniform(0.55, 0.95);
  const GradientNoise profile(rng.Next());
  DrawTinted(c, AlongPath(path, [&](double t) {
               StrokeSample s;
               s.radius = radius * (0.4 + 0.6 * EndTaper(t, 0.3));
               s.value = value * std::clamp(0.8 + 0.3 * profile.Line(t * 6), 0.3, 1.0) * EndTaper(t, 0.05);
               return s;
             }),
             Tint{});
}

}  // namespace

Bitmap MakeScratches(int variant, int width, int height, std::uint64_t seed) {
  const ScratchRecipe& recipe = kRecipes[std::clamp(variant, 1, 7) - 1];
  Canvas c{ColourPlanes(width, height), Plane(width, height), width, height, width / 3000.0};
  const double area = (static_cast<double>(width) * height) / (3000.0 * 2000.0);
  Rng rng(seed);
  for (int i = 0; i < recipe.longScratches; ++i) LongScratch(c, rng.Fork(), recipe.horizontal, 1.0, 1.0);
  for (int i = 0; i < recipe.hairlines; ++i) LongScratch(c, rng.Fork(), recipe.horizontal, 0.28, 0.45);
  for (int i = 0; i < recipe.scuffs; ++i) Scuff(c, rng.Fork());
  const int specks = static_cast<int>(std::lround(recipe.specks * area));
  for (int i = 0; i < specks; ++i) Speck(c, rng.Fork());
  for (int i = 0; i < recipe.hairs; ++i) WhiteHair(c, rng.Fork());

  // The scan's optics: a touch of softness, a faint halo around bright marks.
  BlurPlane(c.soft, 2.0 * c.scale, Edges::Wrap);
  for (int ch = 0; ch < 3; ++ch) {
    Plane& p = c.sharp[ch];
    BlurPlane(p, 0.45 * c.scale, Edges::Wrap);
    Plane glow = p;
    BlurPlane(glow, 3.0 * c.scale, Edges::Wrap);
    p.AddScaled(glow, 0.35f);
    p.AddScaled(c.soft, 1.0f);
  }
  return ToBitmap(c.sharp, seed);
}

}  // namespace quintaro::effects
