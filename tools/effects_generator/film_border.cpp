// The film border: the photograph seen as one frame of a strip of film, with the dark rebate
// above and below, the sprocket holes punched through it, the gaps to the next frames left
// and right, and the latent edge markings (frame numbers, arrows, a bar code) exposed into
// the rebate. Multiplied over the photograph: white leaves it, black hides it, so the holes
// are black (a hole shows nothing of the photograph) in a rebate just light enough to tell
// them from it.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/imageops/text.h"
#include "tools/effects_generator/families.h"
#include "tools/effects_generator/gradient_noise.h"
#include "tools/effects_generator/plane.h"
#include "tools/effects_generator/random.h"

namespace quintaro::effects {

namespace {

// Signed distance to a rounded rectangle (negative inside).
double RoundedBox(double x, double y, double cx, double cy, double halfW, double halfH, double radius) {
  const double qx = std::abs(x - cx) - (halfW - radius);
  const double qy = std::abs(y - cy) - (halfH - radius);
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

struct Layout {
  double band;            // rebate height above and below
  double gap;             // frame gap left and right
  double cornerRadius;    // of the frame's corners
  double holeW, holeH, holeRadius, pitch, phase;
  double holeTop;         // distance of a hole's near edge from the picture's edge
  double margin;          // the strip between the holes and the picture's edge: markings
};

// The markings, white on black: what the edge printer exposed into the rebate.
Plane Markings(const Layout& l, int width, int height, Rng& rng) {
  Bitmap mask(width, height, PixelFormat::Gray8);
  TextFont font;
  const double s = height / 2000.0;
  const int point = std::max(1, static_cast<int>(std::lround(23 * s)));
  const TextSize box = font.Measure("0", point);
  const int topY = static_cast<int>(std::lround((l.margin - box.height) / 2));
  const int bottomY = height - static_cast<int>(std::lround((l.margin + box.height) / 2));
  const int frame = rng.Int(3, 33);
  const std::string n = std::to_string(frame), next = std::to_string(frame + 1);
  // bottom edge: half-frame and frame numbers with arrows, as the strip runs to the right
  font.Draw(mask, n + "A", point, static_cast<int>(0.06 * width), bottomY);
  font.Draw(mask, "\u25B6 " + next, point, static_cast<int>(0.44 * width), bottomY);
  font.Draw(mask, next + "A", point, static_cast<int>(0.85 * width), bottomY);
  // top edge: a bar code of the batch, the speed and arrows
  int x = static_cast<int>(0.14 * width);
  const int barTop = topY + box.height / 6, barBottom = topY + box.height * 5 / 6;
  for (int bar = 0; bar < 22; ++bar) {
    const int w = static_cast<int>(std::lround((rng.Chance(0.5) ? 6 : 13) * s));
    if (bar % 2 == 0 || rng.Chance(0.2))
      for (int y = std::max(0, barTop); y < std::min(height, barBottom); ++y)
        for (int k = 0; k < w && x + k < width; ++k) mask.Row(y)[x + k] = 255;
    x += w + static_cast<int>(std::lround(5 * s));
  }
  font.Draw(mask, "\u25C0 200 \u25C0", point, static_cast<int>(0.62 * width), topY);
  font.Draw(mask, n, point, static_cast<int>(0.92 * width), topY);
  Plane out(width, height);
  for (int y = 0; y < height; ++y)
    for (int px = 0; px < width; ++px) out.At(px, y) = mask.Row(y)[px] / 255.0f;
  return out;
}

}  // namespace

Bitmap MakeFilmBorder(int width, int height, std::uint64_t seed) {
  Rng rng(seed);
  const double s = height / 2000.0;
  Layout l;
  l.band = 270 * s;
  // The frame is 24 mm high: a millimetre of film is about 61 pixels at this scale.
  const double mm = (height - 2 * l.band) / 24.0;
  l.gap = 0.021 * width;
  l.cornerRadius = 16 * s;
  // 35 mm perforations: 2.8 mm across the strip and 2.0 mm along it, every 4.75 mm, so the
  // film between two holes is wider than a hole.
  l.holeH = 2.8 * mm;
  l.holeW = 2.0 * mm;
  l.holeRadius = 0.5 * mm;
  l.pitch = 4.75 * mm;
  l.phase = rng.Uniform(0, l.pitch);
  l.holeTop = 62 * s;
  l.margin = l.holeTop;

  const GradientNoise edgeNoise(rng.Next()), density(rng.Next()), fine(rng.Next());
  Plane markings = Markings(l, width, height, rng);
  Plane glow = markings;
  BlurPlane(glow, 4.0 * s);

  const double cx = width / 2.0, cy = height / 2.0;
  const double winHalfW = width / 2.0 - l.gap, winHalfH = height / 2.0 - l.band;
  ColourPlanes out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // the frame: its edge slightly uneven, a narrow shadow just inside it
      double dw = RoundedBox(px, py, cx, cy, winHalfW, winHalfH, l.cornerRadius);
      if (std::abs(dw) < 12 * s) dw += 1.3 * s * edgeNoise.Fractal(px / (60 * s), py / (60 * s), 3);
      const double inside = std::clamp(0.5 - dw / (1.2 * s), 0.0, 1.0);
      const double shadow = 1.0 - 0.22 * std::exp(std::min(0.0, dw) / (5.0 * s));

      // the nearest sprocket hole above or below
      const bool top = py < cy;
      const double hy = top ? l.holeTop + l.holeH / 2 : height - l.holeTop - l.holeH / 2;
      const double k = std::floor((px - l.phase) / l.pitch + 0.5);
      const double hx = l.phase + k * l.pitch;
      const double dh = RoundedBox(px, py, hx, hy, l.holeW / 2, l.holeH / 2, l.holeRadius);
      const double hole = std::clamp(0.5 - dh / (1.1 * s), 0.0, 1.0);
      // the cut edge of a hole catches a little light
      const double rim = 0.3 * std::exp(-std::abs(dh) / (1.6 * s)) * (1.0 - hole);

      // the rebate: dark warm film base, a little uneven
      const double base = 0.09 + 0.02 * density.Fractal(px / (400 * s), py / (400 * s), 4) +
                          0.012 * fine.Fractal(px / (2.2 * s), py / (2.2 * s), 1);
      const double mark = markings.At(x, y), halo = glow.At(x, y);
      const double rebate[3] = {base * 1.12 + rim + 0.8 * mark + 0.2 * halo,
                                base * 1.0 + rim * 0.95 + 0.62 * mark + 0.12 * halo,
                                base * 0.82 + rim * 0.9 + 0.3 * mark + 0.04 * halo};
      // the holes are holes: nothing of the photograph shows through them
      for (int ch = 0; ch < 3; ++ch) {
        const double outside = rebate[ch] * (1.0 - hole);
        out[ch].At(x, y) = static_cast<float>(inside * shadow + (1.0 - inside) * outside);
      }
    }
  }
  return ToBitmap(out, seed);
}

}  // namespace quintaro::effects
