/*
 * Draws landscapes pixel by pixel from a picture number and saves them with their credits.
 * GenerateSamplePictures goes through the numbers, and DrawSample builds one Scene for each. The
 * constructor makes every random choice of the scene, in a fixed order; Draw then computes the
 * ridge outlines and asks Pixel for each colour. Pixel picks ground, ridge or sky and lays the
 * trees and the corner shading over it. After construction the random generator is no longer used,
 * so a pixel depends only on its place and the stored choices.
 */
#include "tools/sample_pictures/scenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "platform/numeric.h"

namespace quintaro::sample_pictures {

namespace fs = std::filesystem;

namespace {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, double f) { return {a.r * f, a.g * f, a.b * f}; }
// The edges may be given in falling order, which turns the ramp round: Smooth(1.0, 0.92, d) is 0
// from d = 1 outward, 0.5 at 0.96 and 1 from 0.92 inward. The two edges must differ, as their
// difference is the divisor.
double Smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A fixed generator (splitmix64): the same numbers on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The shift keeps the upper 53 bits, as many as a double holds exactly, and the factor 2^-53
  // brings them to a fraction from 0 to just under 1.
  double Uniform(double lo = 0, double hi = 1) { return lo + (hi - lo) * (Next() >> 11) * 0x1.0p-53; }
  // n must be positive. Below(3) gives 0, 1 or 2.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

// Smooth value noise in two dimensions and its sum over octaves.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : seed_(seed) {}
  // Blends the values of the four lattice corners around the point. floor, unlike a plain cast,
  // also rounds negative coordinates down, so tx and ty stay within 0..1 on both sides of zero.
  // Neighbouring cells share their corner values, so no seam shows between them.
  double At(double x, double y) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const double tx = x - fx, ty = y - fy;
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = Lattice(ix, iy), b = Lattice(ix + 1, iy), c = Lattice(ix, iy + 1), d = Lattice(ix + 1, iy + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
  }
  // The weights 0.5, 0.25, ... add up to less than 1: five octaves stay below 0.96875, three below
  // 0.875. The thresholds in Sky and TreeOver count on this range.
  double Fbm(double x, double y, int octaves) const {
    double sum = 0, amplitude = 0.5, scale = 1;
    for (int i = 0; i < octaves; ++i) {
      sum += amplitude * At(x * scale, y * scale);
      amplitude *= 0.5;
      // With a factor of exactly 2, lattice lines would fall on those of the finer octaves; 2.03
      // moves them apart away from the origin.
      scale *= 2.03;
    }
    return sum;
  }

 private:
  // Hashes the corner's coordinates with the seed instead of keeping a table, so the noise has a
  // value at any place. Negative coordinates wrap to large unsigned numbers, which is well
  // defined.
  double Lattice(std::int64_t x, std::int64_t y) const {
    std::uint64_t h = seed_ ^ (static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^
                      (static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full);
    h = (h ^ (h >> 31)) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    return (h >> 11) * 0x1.0p-53;
  }
  std::uint64_t seed_;
};

// The light of a scene: sky from top to horizon, the sun's colour, the land's.
struct Palette {
  Rgb skyTop, skyHorizon, sun, land, far, water;
  // The radius of the disc in picture heights. 0 means no sun: Sky leaves out disc and glow, and
  // the constructor sets a high cloudiness.
  double sunSize;
  bool night;
};

const std::array<Palette, 6> kPalettes{{
    // noon
    {{0.20, 0.42, 0.80}, {0.72, 0.84, 0.95}, {1.00, 0.98, 0.90}, {0.24, 0.42, 0.18}, {0.55, 0.65, 0.80}, {0.18, 0.38, 0.62}, 0.035, false},
    // sunset
    {{0.28, 0.20, 0.45}, {0.98, 0.58, 0.28}, {1.00, 0.82, 0.50}, {0.20, 0.15, 0.14}, {0.55, 0.35, 0.40}, {0.45, 0.28, 0.30}, 0.06, false},
    // dawn
    {{0.45, 0.55, 0.78}, {0.98, 0.80, 0.72}, {1.00, 0.92, 0.78}, {0.28, 0.34, 0.26}, {0.70, 0.68, 0.78}, {0.50, 0.56, 0.70}, 0.045, false},
    // overcast
    {{0.55, 0.58, 0.62}, {0.82, 0.83, 0.84}, {0.95, 0.95, 0.93}, {0.30, 0.34, 0.28}, {0.62, 0.64, 0.68}, {0.40, 0.45, 0.50}, 0.0, false},
    // dusk
    {{0.06, 0.08, 0.22}, {0.42, 0.30, 0.50}, {0.95, 0.95, 1.00}, {0.08, 0.09, 0.12}, {0.22, 0.20, 0.32}, {0.12, 0.12, 0.25}, 0.025, true},
    // autumn afternoon
    {{0.30, 0.50, 0.78}, {0.90, 0.86, 0.70}, {1.00, 0.93, 0.75}, {0.55, 0.35, 0.12}, {0.62, 0.62, 0.70}, {0.25, 0.40, 0.50}, 0.04, false},
}};

class Scene {
 public:
  // The palettes take turns: numbers 1 and 7 get the first, 2 and 8 the second. The number must be
  // at least 1, since 0 would give the index -1.
  Scene(int number, int width, int height)
      : random_(0x5A3D1E00ull + static_cast<std::uint64_t>(number) * 7919ull),
        width_(width),
        height_(height),
        palette_(kPalettes[static_cast<std::size_t>((number - 1) % static_cast<int>(kPalettes.size()))]),
        clouds_(random_.Next()),
        ground_(random_.Next()) {
    // Each draw moves the generator on, so adding, removing or reordering one changes all later
    // choices and with them the pictures.
    horizon_ = random_.Uniform(0.45, 0.68);
    sunX_ = random_.Uniform(0.15, 0.85);
    sunY_ = horizon_ - random_.Uniform(0.08, 0.35);
    cloudiness_ = palette_.sunSize == 0 ? 0.8 : random_.Uniform(0.15, 0.65);
    water_ = random_.Below(3) == 0;
    ridges_ = 2 + random_.Below(3);
    for (int i = 0; i < ridges_; ++i) {
      ridgeNoise_.emplace_back(random_.Next());
      // Ridge 0 is the farthest and stands highest. With three ridges the random offset above the
      // horizon is multiplied by 1, 2/3 and 1/3.
      ridgeBase_.push_back(horizon_ - random_.Uniform(0.05, 0.22) * (ridges_ - i) / ridges_);
      ridgeHeight_.push_back(random_.Uniform(0.06, 0.2));
    }
    const int trees = water_ ? 0 : 3 + random_.Below(9);
    // The braces fix the order of the three draws as x, y, size; in a call's argument list the
    // compiler could choose another order.
    for (int i = 0; i < trees; ++i)
      trees_.push_back({random_.Uniform(0.02, 0.98), random_.Uniform(horizon_ + 0.05, 0.98), random_.Uniform(0.05, 0.16)});
    // Trees whose foot is lower in the picture are nearer. They come last so that Pixel paints
    // them over the farther ones.
    std::sort(trees_.begin(), trees_.end(), [](const Tree& a, const Tree& b) { return a.y < b.y; });
  }

  Bitmap Draw() {
    // The ridges' outlines depend on the column alone.
    ridgeTop_.assign(static_cast<std::size_t>(ridges_ * width_), 0);
    // y points down, so the noise is subtracted to raise the outline: base 0.50, height 0.10 and
    // noise 0.48 put the crest at 0.452.
    for (int i = 0; i < ridges_; ++i) {
      const auto r = static_cast<std::size_t>(i);
      for (int x = 0; x < width_; ++x)
        ridgeTop_[r * width_ + x] =
            ridgeBase_[r] - ridgeHeight_[r] * ridgeNoise_[r].Fbm((x + 0.5) / height_ * 2.2, i * 3.7, 5);
    }
    Bitmap picture(width_, height_);
    for (int y = 0; y < height_; ++y) {
      std::uint8_t* row = picture.Row(y);
      for (int x = 0; x < width_; ++x) {
        // Both coordinates are divided by the height, which keeps circles round. At 900 x 600, x
        // runs from 0 to 1.5 and y from 0 to 1.
        const Rgb c = Pixel(x, (x + 0.5) / height_, (y + 0.5) / height_);
        // BGR order.
        row[3 * x + 0] = ToByteRange(255 * std::clamp(c.b, 0.0, 1.0));
        row[3 * x + 1] = ToByteRange(255 * std::clamp(c.g, 0.0, 1.0));
        row[3 * x + 2] = ToByteRange(255 * std::clamp(c.r, 0.0, 1.0));
      }
    }
    return picture;
  }

 private:
  // x is a fraction of the width, y the foot in picture heights, and size the value before
  // TreeOver scales it for distance.
  struct Tree {
    double x, y, size;
  };

  // x and y in units of the picture's height, y down.
  Rgb Sky(double x, double y) const {
    // t is 0 at the top and 1 at the horizon. The power keeps the upper colour longer: halfway
    // down only a third of the horizon colour is mixed in.
    const double t = std::clamp(y / horizon_, 0.0, 1.0);
    Rgb c = Mix(palette_.skyTop, palette_.skyHorizon, std::pow(t, 1.6));
    if (palette_.sunSize > 0) {
      // sunX_ is a fraction of the width, so it needs the aspect ratio to match x.
      const double d = std::hypot(x - sunX_ * Aspect(), y - sunY_);
      c = Mix(c, palette_.sun, 0.55 * std::exp(-d * 7.0));
      c = Mix(c, palette_.sun, Smooth(palette_.sunSize * 1.05, palette_.sunSize * 0.95, d));
    }
    if (palette_.night) {
      // Only noise peaks above 0.985 become stars, with a strength of at most 0.75, and none
      // appear in the lowest fifth of the sky.
      const double star = clouds_.At(x * 180, y * 180);
      if (star > 0.985 && y < horizon_ * 0.8) c = Mix(c, {1, 1, 1}, (star - 0.985) * 50);
    }
    // More cloudiness lowers the threshold: at 0.4 clouds start at 0.6 and are full at 0.91, at
    // 0.8 they start at 0.2 and are full at 0.67. The larger factor on y stretches them sideways.
    const double cloud = Smooth(1 - cloudiness_, 1.15 - cloudiness_ * 0.6, clouds_.Fbm(x * 3.2, y * 7.5, 5) * 1.6 - 0.1);
    const Rgb cloudColour = Mix(Scale(palette_.skyHorizon, 1.08), Scale(palette_.skyTop, 0.75),
                                Smooth(0.3, 0.9, clouds_.Fbm(x * 6 + 11, y * 12, 3)));
    return Mix(c, cloudColour, cloud * 0.85 * std::clamp(1.3 - t, 0.0, 1.0));
  }

  double Aspect() const { return static_cast<double>(width_) / height_; }

  Rgb Pixel(int column, double x, double y) const {
    Rgb c;
    if (y > horizon_) {
      c = Ground(x, y);
    } else {
      // The nearest ridge that covers the point (nearer ones darker and closer to the land),
      // else the sky.
      int covering = -1;
      // Starts at the last ridge, the nearest, and stops at the first that covers the point.
      // column selects the outline computed by Draw, so Draw must fill ridgeTop_ first.
      for (int i = ridges_ - 1; i >= 0 && covering < 0; --i)
        if (y > ridgeTop_[static_cast<std::size_t>(i * width_ + column)]) covering = i;
      if (covering < 0) {
        c = Sky(x, y);
      } else {
        const auto r = static_cast<std::size_t>(covering);
        // With three ridges depth is 0.25, 0.5 and 0.75; squared, this leaves the far ones mostly
        // in the haze colour.
        const double depth = static_cast<double>(covering + 1) / (ridges_ + 1);
        const Rgb ridge = Mix(palette_.far, Scale(palette_.land, 0.8), depth * depth);
        c = Scale(ridge, 0.85 + 0.3 * ridgeNoise_[r].Fbm(x * 14, y * 14, 3));
      }
    }
    for (const Tree& tree : trees_) c = TreeOver(c, tree, x, y);
    // A soft fall-off of light at the corners, as a lens gives it.
    const double cx = x / Aspect() - 0.5, cy = y - 0.5;
    return Scale(c, 1 - 0.35 * (cx * cx + cy * cy));
  }

  Rgb Ground(double x, double y) const {
    const double depth = (y - horizon_) / (1 - horizon_);
    if (water_) {
      // The sky mirrored, broken by ripples that grow nearer.
      const double ripple = ground_.Fbm(x * 4, y * 60 / (depth + 0.2), 3) - 0.5;
      // A point is reflected about the horizon: with the horizon at 0.6, y = 0.7 reads the sky at
      // 0.5. The clamp keeps ripples and tall foregrounds from reading outside the sky.
      const double mirrored = std::clamp(2 * horizon_ - y + ripple * 0.05 * (depth + 0.3), 0.0, horizon_);
      return Mix(Scale(Sky(x + ripple * 0.02, mirrored), 0.85), palette_.water, 0.25 + 0.35 * depth);
    }
    // Dividing by depth makes the pattern coarser towards the viewer: x is multiplied by 60 at the
    // horizon and by about 7.8 at the lower edge.
    const double grass = ground_.Fbm(x * 9 / (depth + 0.15), y * 40, 4);
    const Rgb near = Scale(palette_.land, 0.7 + 0.6 * grass);
    return Mix(Mix(palette_.far, palette_.land, 0.6), near, Smooth(0, 0.5, depth));
  }

  Rgb TreeOver(Rgb c, const Tree& tree, double x, double y) const {
    const double size = tree.size * (0.4 + (tree.y - horizon_) / (1 - horizon_));
    const double tx = tree.x * Aspect();
    const double crownY = tree.y - size * 0.75;
    // Skips points that cannot touch the tree before the noise is computed. The wobble can widen
    // the crown to about 0.48 and 0.59 of size, so the limits 0.6 and 0.7 must stay above that.
    if (std::abs(x - tx) > size * 0.6 || y < crownY - size * 0.7 || y > tree.y) return c;
    // A trunk under a crown of soft outline, lit from the upper left.
    if (std::abs(x - tx) < size * 0.06 && y > tree.y - size * 0.5) c = Scale(palette_.land, 0.35);
    const double wobble = 0.15 * (ground_.Fbm(x * 30, y * 30, 2) - 0.5);
    const double d = std::hypot((x - tx) / (size * 0.45), (y - crownY) / (size * 0.55)) + wobble;
    // c may already hold the trunk here, so it is returned as it is; inside the crown the leaves
    // cover it.
    if (d >= 1) return c;
    const double light = 0.55 + 0.35 * Smooth(0.2, -0.6, (x - tx) / size + (y - crownY) / size);
    return Mix(c, Scale(palette_.land, light), Smooth(1.0, 0.92, d));
  }

  // Must stay declared before clouds_ and ground_: members are initialised in the order of
  // declaration, and both take their seeds from it.
  Random random_;
  int width_, height_;
  Palette palette_;
  Noise clouds_, ground_;
  double horizon_ = 0.5, sunX_ = 0.5, sunY_ = 0.3, cloudiness_ = 0.4;
  bool water_ = false;
  int ridges_ = 2;
  std::vector<Noise> ridgeNoise_;
  std::vector<double> ridgeBase_, ridgeHeight_;
  std::vector<double> ridgeTop_;  // per ridge and column
  std::vector<Tree> trees_;
};

}  // namespace

Bitmap DrawSample(int number, int width, int height) { return Scene(number, width, height).Draw(); }

std::string CreditsFile() {
  std::string text = "# sample\tphotographer\tlink\n";
  // The link is empty, but its tab is written so that every line keeps three columns.
  for (int n = 1; n <= kSampleCount; ++n) text += std::to_string(n) + "\t" + kSampleCredit + "\t\n";
  return text;
}

std::vector<fs::path> GenerateSamplePictures(const fs::path& folder) {
  fs::create_directories(folder);
  std::vector<fs::path> written;
  SaveOptions options;
  options.jpegQuality = 92;
  for (int n = 1; n <= kSampleCount; ++n) {
    const fs::path file = folder / (std::to_string(n) + ".jpg");
    SaveImageFile(DrawSample(n), file, options);
    written.push_back(file);
  }
  WriteFileAtomically(folder / "credits.txt", CreditsFile());
  written.push_back(folder / "credits.txt");
  return written;
}

}  // namespace quintaro::sample_pictures
