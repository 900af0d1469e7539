// Dust and dirt on the film: specks and grit, lint fibres, hairs, dark print scratches,
// water marks with their tide lines, mould spots and grime towards the edges. Drawn as
// density (0 clear .. 1 opaque) and turned into a white picture with dark marks.

#include <algorithm>
#include <cmath>

#include "tools/effects_generator/families.h"
#include "tools/effects_generator/gradient_noise.h"
#include "tools/effects_generator/plane.h"
#include "tools/effects_generator/random.h"
#include "tools/effects_generator/strokes.h"

namespace quintaro::effects {

namespace {

constexpr double kPi = 3.141592653589793;

// How many marks of each kind one picture gets. Only specks is a count for the full 3000 x 2000
// size and shrinks with the area; the other counts hold at every size. The rows of kRecipes are
// filled by position, so a new field must go in at the same place in all nine.
struct DustRecipe {
  int specks;
  int particles;
  int fibres;
  int hairs;
  int darkScratches;
  int stains;
  int mouldClusters;
  double grime;  // 0 none .. 1 heavy
};

// Variants 8..16: light dust, heavy dust, hairs, lint, water marks, mould, scratched print,
// grimy, everything at once.
constexpr DustRecipe kRecipes[9] = {
    {380, 4, 6, 0, 0, 0, 0, 0.0},   {1500, 14, 12, 1, 0, 0, 0, 0.15}, {260, 2, 4, 6, 0, 0, 0, 0.0},
    {420, 5, 38, 1, 0, 0, 0, 0.0},  {220, 2, 3, 0, 0, 8, 0, 0.1},     {320, 3, 4, 0, 0, 1, 12, 0.6},
    {600, 4, 8, 2, 11, 0, 0, 0.2},  {520, 6, 5, 1, 2, 3, 2, 1.0},     {1100, 10, 18, 3, 4, 3, 3, 0.5},
};

// Stains absorb blue most: they dry to yellow-brown.
constexpr Tint kStainAbsorption{0.72, 0.88, 1.12};

// The two layers stay apart until MakeDust joins them, because marks in density block all colours
// alike while stain tints each channel differently. scale is the width divided by 3000: lengths in
// the drawing functions are given in pixels of the full-size picture and multiplied by it.
struct Canvas {
  Plane density;      // dust, fibres, hairs: neutral, kept by maximum
  ColourPlanes stain; // stains and grime: per-channel optical density, added
  int w, h;
  double scale;
};

// Takes its generator by value, as the other marks do: MakeDust forks one for each mark, so an
// extra draw in here changes this speck and not the ones after it.
void Speck(Canvas& c, Rng rng) {
  Blob blob;
  blob.x = rng.Uniform(0, c.w);
  blob.y = rng.Uniform(0, c.h);
  blob.radius = rng.PowerLaw(0.4, 4.5, 2.4) * c.scale;
  blob.stretch = rng.Chance(0.15) ? rng.Uniform(2, 4) : rng.Uniform(1, 1.7);
  blob.angle = rng.Uniform(0, kPi);
  blob.roughness = rng.Uniform(0.2, 0.5);
  blob.softness = rng.Uniform(0.6, 1.2) * c.scale;
  blob.value = rng.Uniform(0.55, 1.0);
  blob.seed = rng.Next();
  StampBlob(c.density, blob, Edges::Clamp);
  // Only a speck with a radius above 1.5 full-size pixels may shed a crumb. The crumb keeps the
  // speck's stretch, angle and roughness, but needs a seed of its own or it would repeat the same
  // outline in small.
  if (blob.radius > 1.5 * c.scale && rng.Chance(0.35)) {
    Blob crumb = blob;
    crumb.x += rng.Normal(0, blob.radius * 1.5);
    crumb.y += rng.Normal(0, blob.radius * 1.5);
    crumb.radius *= rng.Uniform(0.25, 0.6);
    crumb.seed = rng.Next();
    StampBlob(c.density, crumb, Edges::Clamp);
  }
}

// A grain of grit: larger, its outline broken, a little translucent towards the rim.
void Particle(Canvas& c, Rng rng) {
  Blob blob;
  blob.x = rng.Uniform(0, c.w);
  blob.y = rng.Uniform(0, c.h);
  blob.radius = rng.PowerLaw(3.5, 13.0, 2.0) * c.scale;
  blob.stretch = rng.Uniform(1.0, 2.4);
  blob.angle = rng.Uniform(0, kPi);
  blob.roughness = rng.Uniform(0.25, 0.45);
  blob.softness = rng.Uniform(1.0, 2.2) * c.scale;
  blob.value = rng.Uniform(0.75, 0.97);
  blob.seed = rng.Next();
  StampBlob(c.density, blob, Edges::Clamp);
}

// Grows a curly path in short steps, then strokes it with a width and darkness that vary along t,
// the position from 0 at the start to 1 at the end.
void Fibre(Canvas& c, Rng rng) {
  PathStyle style;
  style.step = 1.2 * c.scale;
  style.curvatureNoise = rng.Uniform(0.006, 0.03);
  style.curvatureDamping = 0.92;
  const double length = rng.PowerLaw(25, 480, 1.6) * c.scale;
  const std::vector<Point> path =
      GrowPath(rng, {rng.Uniform(0, c.w), rng.Uniform(0, c.h)}, rng.Uniform(0, 2 * kPi), length, style);
  const double radius = rng.Uniform(0.45, 1.3) * c.scale;
  const double value = rng.Uniform(0.55, 0.95);
  const GradientNoise profile(rng.Next());
  DrawStroke(c.density, AlongPath(path, [&](double t) {
               StrokeSample s;
               // Noise varies the width between 0.4 and 1.3 of the radius. The last factor is 0.5
               // where EndTaper is 0, so the ends narrow to half instead of vanishing.
               s.radius = radius * std::clamp(0.8 + 0.35 * profile.Line(t * 5), 0.4, 1.3) * (0.5 + 0.5 * EndTaper(t, 0.15));
               // The different frequency and the offset of 4 read the noise elsewhere, so darkness
               // does not simply follow thickness.
               s.value = value * std::clamp(0.85 + 0.3 * profile.Line(t * 11 + 4), 0.4, 1.0);
               return s;
             }),
             Edges::Clamp);
  // frayed: a thinner strand leaving the fibre somewhere along it
  if (rng.Chance(0.4) && path.size() > 8) {
    // The strand starts on a point of the fibre itself, so the two always join. The size test
    // above keeps very short fibres whole.
    const Point from = path[rng.Int(static_cast<int>(path.size()))];
    const std::vector<Point> strand = GrowPath(rng, from, rng.Uniform(0, 2 * kPi), length * rng.Uniform(0.1, 0.35), style);
    DrawStroke(c.density, AlongPath(strand, [&](double t) {
                 StrokeSample s;
                 // Thins in a straight line from 0.55 of the fibre's radius at the joint to 0.55 *
                 // 0.4 = 0.22 of it at the tip.
                 s.radius = radius * 0.55 * (1.0 - 0.6 * t);
                 s.value = value * 0.8;
                 return s;
               }),
               Edges::Clamp);
  }
}

// Works like Fibre, but with longer steps and about a tenth of the curvature noise, so the path
// sweeps in wide bends instead of curling.
void Hair(Canvas& c, Rng rng) {
  PathStyle style;
  style.step = 3.0 * c.scale;
  style.curvatureNoise = rng.Uniform(0.0006, 0.0025);
  style.curvatureDamping = 0.985;
  const double length = rng.Uniform(350, 1800) * c.scale;
  const std::vector<Point> path =
      GrowPath(rng, {rng.Uniform(0, c.w), rng.Uniform(0, c.h)}, rng.Uniform(0, 2 * kPi), length, style);
  const double radius = rng.Uniform(0.9, 2.1) * c.scale;
  const double value = rng.Uniform(0.85, 1.0);
  DrawStroke(c.density, AlongPath(path, [&](double t) {
               StrokeSample s;
               // The root opens from 0.3 of the radius to nearly full width within the first
               // hundredth of the length, then the hair thins steadily to 0.3 again at the tip.
               s.radius = radius * (1.0 - 0.7 * t) * (0.3 + 0.7 * SmoothStep(0.0, 0.01, t));
               // The edges of the step are given high to low, so it falls as t grows: full value
               // up to 0.8 of the length, then down to 0.6 of it at the tip.
               s.value = value * (0.6 + 0.4 * SmoothStep(1.0, 0.8, t));
               return s;
             }),
             Edges::Clamp);
}

void DarkScratch(Canvas& c, Rng rng) {
  PathStyle style;
  style.step = 2.0 * c.scale;
  style.curvatureNoise = rng.Uniform(0.0001, 0.0008);
  style.curvatureDamping = 0.99;
  const bool alongFilm = rng.Chance(0.6);
  // Six in ten scratches run close to horizontal or vertical, with a spread of 0.03 radians, about
  // 1.7 degrees; the rest take any direction. The first kind may also be much longer, up to 2000
  // against 600.
  const double heading = alongFilm ? (rng.Chance(0.5) ? 0.0 : kPi / 2) + rng.Normal(0, 0.03) : rng.Uniform(0, 2 * kPi);
  const double length = rng.Uniform(80, alongFilm ? 2000 : 600) * c.scale;
  const std::vector<Point> path = GrowPath(rng, {rng.Uniform(0, c.w), rng.Uniform(0, c.h)}, heading, length, style);
  const double radius = rng.Uniform(0.4, 0.95) * c.scale;
  const double value = rng.Uniform(0.45, 0.95);
  const GradientNoise profile(rng.Next());
  DrawStroke(c.density, AlongPath(path, [&](double t) {
               StrokeSample s;
               s.radius = radius * std::clamp(0.8 + 0.4 * profile.Line(t * 8), 0.3, 1.3);
               // EndTaper acts on the value here and not on the radius, so the ends fade out
               // rather than narrow.
               s.value = value * EndTaper(t, 0.06) * std::clamp(0.8 + 0.6 * profile.Line(t * 17 + 2), 0.0, 1.0);
               return s;
             }),
             Edges::Clamp);
}

// A drying mark: water pulls what it carries to its edge as it dries, so the outline is
// a sharp darker line fading inwards, uneven along its length; the inside is a faint
// mottled film, and an earlier, smaller tide line may show inside.
void Stain(Canvas& c, Rng rng) {
  // Works pixel by pixel: finds the distance to a wobbling outline, then sums a faint fill, the
  // rim and perhaps an inner tide line into one density, which is added to the three stain planes.
  const double cx = rng.Uniform(0, c.w), cy = rng.Uniform(0, c.h);
  const double radius = rng.PowerLaw(25, 230, 1.5) * c.scale;
  const double stretch = rng.Uniform(1.0, 1.6), angle = rng.Uniform(0, kPi);
  const double ca = std::cos(angle), sa = std::sin(angle);
  const double fill = rng.Uniform(0.015, 0.06);
  const double rim = rng.Uniform(0.1, 0.26);
  const double rimWidth = rng.Uniform(2.0, 6.0) * c.scale;
  const bool tide = rng.Chance(0.5);
  const double tideAt = rng.Uniform(0.55, 0.85);
  const double wobble = rng.Uniform(0.12, 0.3);
  const GradientNoise outline(rng.Next()), inside(rng.Next()), along(rng.Next());
  // Half the side of the square to visit, with room for the stretch and the wobble. For radius
  // 100, stretch 1.5 and wobble 0.2 it is 100 * 1.5 * 1.4 + 10 = 220. The loops clip that square
  // to the canvas, so a centre near the border cannot index outside the planes.
  const int reach = static_cast<int>(radius * stretch * (1.0 + 2.0 * wobble)) + 10;
  for (int y = std::max(0, static_cast<int>(cy) - reach); y <= std::min(c.h - 1, static_cast<int>(cy) + reach); ++y) {
    for (int x = std::max(0, static_cast<int>(cx) - reach); x <= std::min(c.w - 1, static_cast<int>(cx) + reach); ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      // Turns the pixel into the stain's own axes and shrinks the long one, so a plain circle test
      // on u and v draws an ellipse.
      const double u = (dx * ca + dy * sa) / stretch, v = -dx * sa + dy * ca;
      const double r = std::hypot(u, v);
      if (r > reach) continue;
      // The direction from the centre, with a fixed one at r = 0 to avoid dividing by zero.
      // Reading the noise by direction makes the outline close on itself without a seam.
      const double cu = r > 0 ? u / r : 1, cv = r > 0 ? v / r : 0;
      const double edge = radius * (1.0 + wobble * outline.Fractal(cu * 0.9 + 3, cv * 0.9, 2) +
                                    0.04 * outline.Fractal(cu * 6 + 8, cv * 6, 2));
      const double d = r - edge;  // negative inside
      const double strength = std::clamp(0.65 + 0.6 * along.Fractal(cu * 2 + 5, cv * 2, 3), 0.1, 1.2);
      double density = fill * SmoothStep(1.5 * c.scale, -3.0 * c.scale, d) *
                       std::clamp(0.8 + 0.5 * inside.Fractal(x / (35.0 * c.scale), y / (35.0 * c.scale), 4), 0.2, 1.4);
      // Both branches give 1 at d = 0, so the rim has no step at the outline. Inside it fades
      // slowly: with a rimWidth of 4, it is down to 0.37 at d = -4. Outside it drops within a
      // pixel or two at full size.
      if (d < 0) density += rim * strength * std::exp(d / rimWidth);
      else density += rim * strength * std::exp(-0.5 * (d / (0.9 * c.scale)) * (d / (0.9 * c.scale)));
      if (tide) {
        // The tide line copies the outline at a fraction of its distance: where the edge is at 100
        // and tideAt is 0.7, it runs at 70. It has 0.4 of the rim's strength.
        const double dt = r - edge * tideAt;
        density += 0.4 * rim * strength * (dt < 0 ? std::exp(dt / (rimWidth * 0.8)) : std::exp(-dt / (1.2 * c.scale)));
      }
      // Added rather than kept by maximum, so overlapping stains darken each other.
      c.stain.red.At(x, y) += static_cast<float>(density * kStainAbsorption.r);
      c.stain.green.At(x, y) += static_cast<float>(density * kStainAbsorption.g);
      c.stain.blue.At(x, y) += static_cast<float>(density * kStainAbsorption.b);
    }
  }
}

// Dots scatter around one centre with a normal spread, so the cluster is dense in the middle and
// thins outwards. They go into density and so stay neutral, unlike stains and grime.
void MouldCluster(Canvas& c, Rng rng) {
  const double cx = rng.Uniform(0, c.w), cy = rng.Uniform(0, c.h);
  const double spread = rng.Uniform(10, 70) * c.scale;
  const int dots = rng.Int(30, 160);
  for (int i = 0; i < dots; ++i) {
    StampDisc(c.density, cx + rng.Normal(0, spread), cy + rng.Normal(0, spread),
              rng.PowerLaw(0.4, 2.2, 2.5) * c.scale, rng.Uniform(0.35, 0.9), Edges::Clamp);
  }
}

// Grime settles towards the edges and corners: a blotchy brown haze, worked out small.
void Grime(Canvas& c, Rng rng, double amount) {
  // The haze is smooth enough to compute at an eighth of the size, 375 x 250 for the full picture,
  // and enlarge afterwards. The floor of 4 keeps tiny test pictures from getting an empty plane.
  const int gw = std::max(4, c.w / 8), gh = std::max(4, c.h / 8);
  const GradientNoise blotches(rng.Next()), detail(rng.Next());
  const double reach = rng.Uniform(0.12, 0.3);
  const double sides[4] = {rng.Uniform(0.3, 1), rng.Uniform(0.3, 1), rng.Uniform(0.3, 1), rng.Uniform(0.3, 1)};
  Plane haze(gw, gh);
  for (int y = 0; y < gh; ++y) {
    for (int x = 0; x < gw; ++x) {
      const double u = (x + 0.5) / gw, v = (y + 0.5) / gh;
      // Takes the strongest side instead of the sum, so corners do not build up double. With a
      // reach of 0.2 and a side weight of 1, the haze is down to 0.37 at a fifth of the way in.
      const double edge = std::max({sides[0] * std::exp(-u / reach), sides[1] * std::exp(-(1 - u) / reach),
                                    sides[2] * std::exp(-v / reach), sides[3] * std::exp(-(1 - v) / reach)});
      // Scaling v by the aspect ratio keeps the blotches as tall as they are wide.
      const double b = blotches.Fractal(u * 5, v * 5 * gh / gw, 5);
      // Cutting off the negative half leaves separate spots with bare film between them. They are
      // not weighted by edge, so they can appear in the middle as well.
      const double spots = std::max(0.0, detail.Fractal(u * 22, v * 22 * gh / gw, 3));
      haze.At(x, y) = static_cast<float>(amount * (0.14 * edge * SmoothStep(-0.4, 0.6, b) + 0.05 * spots * SmoothStep(-0.2, 0.5, b)));
    }
  }
  const Plane full = ResizePlane(haze, c.w, c.h);
  for (int ch = 0; ch < 3; ++ch) {
    const double k = ch == 0 ? kStainAbsorption.r : (ch == 1 ? kStainAbsorption.g : kStainAbsorption.b);
    c.stain[ch].AddScaled(full, static_cast<float>(k));
  }
}

}  // namespace

// Picks the recipe, lays the marks on the two layers and multiplies the layers into light. A
// variant outside 8..16 falls back to the nearest one. Every mark takes a fork of the one
// generator in the order below, so changing a count or the order changes all marks drawn later;
// skipping Grime skips its fork too.
Bitmap MakeDust(int variant, int width, int height, std::uint64_t seed) {
  const DustRecipe& recipe = kRecipes[std::clamp(variant, 8, 16) - 8];
  Canvas c{Plane(width, height), ColourPlanes(width, height), width, height, width / 3000.0};
  const double area = (static_cast<double>(width) * height) / (3000.0 * 2000.0);
  Rng rng(seed);
  if (recipe.grime > 0) Grime(c, rng.Fork(), recipe.grime);
  for (int i = 0; i < recipe.stains; ++i) Stain(c, rng.Fork());
  for (int i = 0; i < recipe.mouldClusters; ++i) MouldCluster(c, rng.Fork());
  // Small pictures would otherwise be crowded: 1500 specks at 300 x 200 become 1500 * 0.01 = 15.
  const int specks = static_cast<int>(std::lround(recipe.specks * area));
  for (int i = 0; i < specks; ++i) Speck(c, rng.Fork());
  for (int i = 0; i < recipe.particles; ++i) Particle(c, rng.Fork());
  for (int i = 0; i < recipe.fibres; ++i) Fibre(c, rng.Fork());
  for (int i = 0; i < recipe.hairs; ++i) Hair(c, rng.Fork());
  for (int i = 0; i < recipe.darkScratches; ++i) DarkScratch(c, rng.Fork());

  BlurPlane(c.density, 0.55 * c.scale);
  ColourPlanes out(width, height);
  for (int ch = 0; ch < 3; ++ch) {
    Plane& stain = c.stain[ch];
    BlurPlane(stain, 0.8 * c.scale);
    for (int y = 0; y < height; ++y) {
      const float* d = c.density.Row(y);
      const float* s = stain.Row(y);
      float* o = out[ch].Row(y);
      // Light left after both layers, 1 being clear white. Density is capped at 1 so the first
      // factor cannot go negative. Since 2.3 is close to the natural logarithm of 10, a stain of
      // 0.3 lets half the light through; under dust of density 0.5 that leaves about 0.25.
      for (int x = 0; x < width; ++x) o[x] = (1.0f - std::min(1.0f, d[x])) * std::exp(-2.3f * s[x]);
    }
  }
  return ToBitmap(out, seed);
}

}  // namespace quintaro::effects
