/*
 * Converts RGB pixels to hue, brightness and saturation in small integer scales and prepares the
 * lookups built on them. TBrushSource runs BrushColourOf once over a whole picture and keeps the
 * results in row-major planes that share one index per pixel. MakeToneTable needs no picture: it
 * works from the brightness scale alone.
 */
#include "editor/brushes/brush_colour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/numeric.h"

namespace quintaro {

namespace {

// A channel 0..255 on the 0..99 scale, looked up.
const std::array<std::uint8_t, 256>& To99Table() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<std::uint8_t>(RoundHalfEven(c / 255.0 * 99.0));
    return t;
  }();
  return table;
}

int To99(int channel) { return To99Table()[channel]; }

}  // namespace

TBrushColour BrushColourOf(Rgb colour) {
  const int r = To99(colour.r), g = To99(colour.g), b = To99(colour.b);
  const int v = std::max({r, g, b});
  const int d = v - std::min({r, g, b});
  TBrushColour out;
  out.Brightness = v;
  // Black would divide by zero here. As v is at most 99, a d of 1 or more gives at least 1, so
  // zero means d is 0 and the return below keeps d out of the hue divisions.
  out.Saturation = v == 0 ? 0 : d * 99 / v;
  if (out.Saturation == 0) return out;
  int hue;
  if (v == r)
    hue = (g - b) * 60 / d;
  else if (v == g)
    hue = (b - r) * 60 / d + 120;
  else
    hue = (r - g) * 60 / d + 240;
  // Red-led colours with more blue than green come out negative: r 99, g 0, b 50 gives -30, stored
  // as 330.
  if (hue < 0) hue += 360;
  out.Hue = hue;
  return out;
}

TToneTable MakeToneTable(TToneRange range) {
  TToneTable table;
  for (int v = 0; v < 100; ++v) {
    double u = 1, f = 0;
    // Distance from the nearer end, peaking at 50: for Midtones v 50 gives weight 1 and floor 255,
    // v 25 about 0.71 and 127.5.
    const double mid = 50 - std::abs(v - 50);
    switch (range) {
      case TToneRange::FullRange: break;
      case TToneRange::Highlights:
        u = std::pow(v * 0.01, 3);
        f = (100 - v) * 2.55;
        break;
      case TToneRange::Midtones:
        u = std::sqrt(mid * 0.02);
        f = mid * 5.1;
        break;
      case TToneRange::Shadows:
        u = std::pow((100 - v) * 0.01, 3);
        f = v * 2.55;
        break;
    }
    table.Weight[v] = u;
    table.Floor[v] = f;
  }
  return table;
}

TBrushSource::TBrushSource(const Bitmap& source) {
  // Width and height stay 0, so Empty() holds and ColourNear returns a default colour.
  if (source.Empty() || source.IsGray()) return;
  width_ = source.Width();
  height_ = source.Height();
  hue_.resize(source.PixelCount());
  brightness_.resize(source.PixelCount());
  range_key_.resize(source.PixelCount());
  colours_.resize(source.PixelCount());
  std::size_t i = 0;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* p = source.Row(y);
    for (int x = 0; x < width_; ++x, p += 3, ++i) {
      const Rgb c{p[2], p[1], p[0]};
      const TBrushColour bc = BrushColourOf(c);
      hue_[i] = static_cast<std::uint16_t>(bc.Hue);
      brightness_[i] = static_cast<std::uint8_t>(bc.Brightness);
      range_key_[i] = static_cast<std::uint8_t>(bc.Brightness | (bc.Hue <= 30 ? kSkinBit : 0));
      colours_[i] = c;
    }
  }
}

Rgb TBrushSource::ColourNear(int x, int y) const {
  if (Empty()) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return colours_[static_cast<std::size_t>(y) * width_ + x];
}

}  // namespace quintaro
