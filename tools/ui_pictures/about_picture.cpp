// The About picture: the program's name over a dark ground with a strip of film whose
// frames glow in cross-processed colours, and a light leak from the top right corner.
// The About box writes the version over its lower left corner.

#include <algorithm>
#include <cmath>

#include "platform/imageops/text.h"
#include "tools/ui_pictures/catalogue.h"

namespace quintaro::ui_pictures {

namespace {

using namespace shapes;

constexpr int kWidth = 578;
constexpr int kHeight = 386;

double Smooth(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

void FilmStrip(Canvas& canvas) {
  const double top = 196, bottom = 292, mid = (top + bottom) / 2;
  canvas.Paint(Polygon({{-10, top + 8}, {kWidth + 10, top - 8}, {kWidth + 10, bottom - 8}, {-10, bottom + 8}}),
               Rgb255(24, 20, 17));
  // The strip runs slightly uphill: a point's place along it and across it.
  const double slope = -16.0 / (kWidth + 20);
  auto across = [&](double x, double y) { return y - (mid + slope * (x - kWidth / 2.0)); };
  // Sprocket holes along both edges.
  for (int i = 0; i < 30; ++i) {
    const double x = 8 + i * 20.0;
    const double yMid = mid + slope * (x - kWidth / 2.0);
    for (double edge : {-39.0, 39.0})
      canvas.Paint(RoundedBox(x, yMid + edge, 4.5, 3.2, 1.2), Rgb255(8, 8, 9));
  }
  // Five frames, each a small picture in its own cross-processed colours.
  const Colour looks[][2] = {{Rgb255(20, 120, 130), Rgb255(250, 170, 60)},
                             {Rgb255(120, 30, 110), Rgb255(255, 220, 90)},
                             {Rgb255(30, 60, 140), Rgb255(240, 120, 80)},
                             {Rgb255(40, 110, 60), Rgb255(250, 230, 150)},
                             {Rgb255(150, 40, 40), Rgb255(255, 200, 120)}};
  for (int f = 0; f < 5; ++f) {
    const double cx = 64 + f * 112.5;
    const double cy = mid + slope * (cx - kWidth / 2.0);
    const Colour dark = looks[f][0], light = looks[f][1];
    canvas.Paint(RoundedBox(cx, cy, 50, 29, 2), [&](double x, double y) {
      const double u = (x - (cx - 50)) / 100, v = across(x, y) / 58 + 0.5;
      // A horizon: sky light above, land dark below, and a vignette.
      const double sky = Smooth(0.75, 0.2, v) * 0.8 + 0.2 * u;
      const double vignette = 1 - 0.55 * std::pow(std::hypot(u - 0.5, v - 0.5) * 1.4, 2.2);
      const Colour c = Mix(dark, light, std::clamp(sky, 0.0, 1.0));
      return Colour{c.r * vignette, c.g * vignette, c.b * vignette};
    });
  }
}

void Title(Canvas& canvas) {
  const Bitmap name = RenderTextBitmap("Quintaro", 46, PixelFormat::Gray8);
  const Bitmap line = RenderTextBitmap("film and lomo photo editor", 13, PixelFormat::Gray8);
  canvas.PaintMask(name, 42, 52, Rgb255(0, 0, 0), 0.6);  // a shadow
  canvas.PaintMask(name, 40, 50, Rgb255(245, 242, 236));
  canvas.PaintMask(line, 44, 52 + name.Height() + 4, Rgb255(214, 168, 110));
}

Bitmap About() {
  Canvas canvas(kWidth, kHeight, Rgb255(12, 12, 14));
  canvas.Wash([](double, double y) { return 0.6 * y / kHeight; }, Rgb255(3, 3, 4));
  // The light leak: a warm glow entering from the top right corner.
  canvas.Wash(
      [](double x, double y) {
        const double d = std::hypot((x - kWidth) / 330.0, (y + 20) / 230.0);
        return 0.85 * std::exp(-d * d * 2.2);
      },
      Rgb255(235, 92, 28));
  canvas.Wash(
      [](double x, double y) {
        const double d = std::hypot((x - kWidth + 40) / 150.0, (y + 10) / 110.0);
        return 0.7 * std::exp(-d * d * 2.5);
      },
      Rgb255(255, 196, 96));
  FilmStrip(canvas);
  Title(canvas);
  return canvas.ToBitmap();
}

}  // namespace

void AddAboutPicture(std::vector<UiPicture>& catalogue) {
  catalogue.push_back({"UserInterface", "splash.bmp", false, 0, 0, About});
}

}  // namespace quintaro::ui_pictures
