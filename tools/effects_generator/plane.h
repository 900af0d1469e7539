#pragma once
// Float planes: the pictures are drawn in floating point (0 = black, 1 = white) and
// rounded to bytes once at the end, so soft gradients and faint glows keep their
// smoothness until the last step.

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace quintaro::effects {

// How a filter or a brush treats the picture's edges: repeat the edge pixel, or wrap
// around (for pictures that are tiled or laid over the photograph wrapped).
enum class Edges { Clamp, Wrap };

class Plane {
 public:
  Plane() = default;
  Plane(int width, int height, float fill = 0.0f);

  int Width() const { return width_; }
  int Height() const { return height_; }
  float* Row(int y) { return values_.data() + static_cast<std::size_t>(y) * width_; }
  const float* Row(int y) const { return values_.data() + static_cast<std::size_t>(y) * width_; }
  float& At(int x, int y) { return Row(y)[x]; }
  float At(int x, int y) const { return Row(y)[x]; }
  std::vector<float>& Values() { return values_; }
  const std::vector<float>& Values() const { return values_; }

  // Bilinear sample at a continuous position (pixel centres at integer + 0.5).
  float Sample(double x, double y, Edges edges = Edges::Clamp) const;

  void Fill(float value);
  // this += other * weight (same size).
  void AddScaled(const Plane& other, float weight);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<float> values_;
};

// Three planes of one picture.
struct ColourPlanes {
  Plane red, green, blue;
  ColourPlanes() = default;
  ColourPlanes(int width, int height, float fill = 0.0f)
      : red(width, height, fill), green(width, height, fill), blue(width, height, fill) {}
  Plane& operator[](int channel) { return channel == 0 ? red : (channel == 1 ? green : blue); }
  const Plane& operator[](int channel) const { return channel == 0 ? red : (channel == 1 ? green : blue); }
  int Width() const { return red.Width(); }
  int Height() const { return red.Height(); }
};

// Gaussian blur of standard deviation sigma (pixels). Small sigmas use an exact kernel;
// large ones three box passes, which cost the same whatever the radius.
void BlurPlane(Plane& plane, double sigma, Edges edges = Edges::Clamp);

// Bilinear resize; used to lay fields worked out at a fraction of the size over the full
// picture (they are smooth, so nothing is lost).
Plane ResizePlane(const Plane& source, int width, int height, Edges edges = Edges::Clamp);

// Rounds 0..1 planes to a colour bitmap. Values strictly between black and white get a
// hashed dither of under one level, so slow gradients show no bands; pure black and pure
// white stay exact.
Bitmap ToBitmap(const ColourPlanes& planes, std::uint64_t ditherSeed);
Bitmap ToBitmap(const Plane& grey, std::uint64_t ditherSeed);

}  // namespace quintaro::effects
