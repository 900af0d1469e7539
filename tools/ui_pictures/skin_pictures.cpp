// The skin pictures of the parameter controls: slider rulers and thumb, the check box,
// the panel switch and the small reset button. Each is drawn over transparency and keyed
// (kKeyColour outside the shape, edges over black, the panels' colour).

#include <algorithm>
#include <cmath>

#include "tools/ui_pictures/catalogue.h"

namespace quintaro::ui_pictures {

namespace {

using namespace shapes;

constexpr double kPi = 3.14159265358979323846;
constexpr int kRulerHeight = 17;
constexpr int kLongRulerWidth = 160;
constexpr int kShortRulerWidth = 60;

Bitmap Keyed(Canvas& canvas) {
  canvas.KeyTransparent(kKeyColour);
  return canvas.ToBitmap();
}

Colour Hue(double h) {
  // h in 0..1 around the colour circle, at the rulers' saturation and brightness.
  const double s = 0.75, v = 0.85;
  const double k6 = std::fmod(h, 1.0) * 6;
  const int sector = static_cast<int>(k6) % 6;
  const double f = k6 - std::floor(k6);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

// A ruler: a rounded groove across the whole width, in a colour per position.
Bitmap Ruler(int width, const std::function<Colour(double share)>& colour) {
  Canvas canvas(width, kRulerHeight, {}, 0);
  const double cx = width / 2.0, cy = kRulerHeight / 2.0, hw = width / 2.0 - 1.5;
  canvas.Paint(RoundedBox(cx, cy, hw + 1, 3.5, 3.5), Rgb255(18, 18, 18));
  canvas.Paint(RoundedBox(cx, cy, hw, 2.5, 2.5), [&](double x, double y) {
    const Colour base = colour(std::clamp((x - 1.5) / (2 * hw), 0.0, 1.0));
    // A little light on the groove's lower edge.
    return Mix(base, Colour{1, 1, 1}, y > cy + 1 ? 0.18 : 0.0);
  });
  return Keyed(canvas);
}

Colour Groove(double) { return Rgb255(78, 78, 78); }

Bitmap Thumb() {
  Canvas canvas(11, kRulerHeight, {}, 0);
  canvas.Paint(RoundedBox(5.5, 8.5, 5, 8, 3), Rgb255(20, 20, 20));
  canvas.Paint(RoundedBox(5.5, 8.5, 4, 7, 2.5),
               [](double, double y) { return Mix(Rgb255(232, 232, 232), Rgb255(165, 165, 165), y / 17.0); });
  canvas.Paint(Segment(5.5, 5.5, 5.5, 11.5, 0.55), Rgb255(105, 105, 105));
  return Keyed(canvas);
}

Bitmap CheckBox(bool checked) {
  Canvas canvas(15, 15, {}, 0);
  canvas.Paint(RoundedBox(7.5, 7.5, 6.5, 6.5, 2.5), Rgb255(150, 150, 150));
  canvas.Paint(RoundedBox(7.5, 7.5, 5.3, 5.3, 1.8), checked ? Rgb255(96, 96, 96) : Rgb255(38, 38, 38));
  if (checked)
    canvas.Paint(Union(Segment(4.2, 7.6, 6.6, 10.2, 1.05), Segment(6.6, 10.2, 10.9, 4.6, 1.05)),
                 Rgb255(250, 250, 250));
  return Keyed(canvas);
}

Bitmap Switch(bool on) {
  Canvas canvas(28, 15, {}, 0);
  canvas.Paint(RoundedBox(14, 7.5, 13.5, 7, 7), Rgb255(20, 20, 20));
  canvas.Paint(RoundedBox(14, 7.5, 12.5, 6, 6), on ? Rgb255(232, 128, 24) : Rgb255(70, 70, 70));
  canvas.Paint(Circle(on ? 20.5 : 7.5, 7.5, 4.6), on ? Rgb255(250, 250, 250) : Rgb255(165, 165, 165));
  return Keyed(canvas);
}

Bitmap ResetGlyph() {
  Canvas canvas(15, 15, {}, 0);
  const double cx = 7.5, cy = 7.8, r = 4.6, a = 70 * kPi / 180;
  canvas.Paint(Arc(cx, cy, r, 0.95, a, a + 290 * kPi / 180), Rgb255(205, 205, 205));
  // The arrowhead at the arc's start, pointing on clockwise.
  const double px = cx + r * std::cos(a), py = cy - r * std::sin(a);
  const double dx = std::sin(a), dy = std::cos(a);      // clockwise along the circle
  const double nx = std::cos(a), ny = -std::sin(a);     // outwards
  canvas.Paint(Polygon({{px + 2.6 * dx, py + 2.6 * dy},
                        {px + 2.6 * nx - 0.6 * dx, py + 2.6 * ny - 0.6 * dy},
                        {px - 2.6 * nx - 0.6 * dx, py - 2.6 * ny - 0.6 * dy}}),
               Rgb255(205, 205, 205));
  return Keyed(canvas);
}

void Add(std::vector<UiPicture>& catalogue, const char* name, std::function<Bitmap()> make) {
  catalogue.push_back({"UserInterface", name, false, 0, 0, std::move(make)});
}

}  // namespace

void AddSkinPictures(std::vector<UiPicture>& catalogue) {
  Add(catalogue, "SliderThumb.bmp", Thumb);
  Add(catalogue, "SliderRuler.bmp", [] { return Ruler(kLongRulerWidth, Groove); });
  Add(catalogue, "SliderRulerShort.bmp", [] { return Ruler(kShortRulerWidth, Groove); });
  Add(catalogue, "SliderRulerLong.bmp", [] { return Ruler(kLongRulerWidth, Groove); });
  // Cold to warm, green to magenta, and the colour circle.
  Add(catalogue, "SliderRulerTemp.bmp", [] {
    return Ruler(kLongRulerWidth, [](double t) { return Mix(Rgb255(70, 125, 235), Rgb255(245, 180, 55), t); });
  });
  Add(catalogue, "SliderRulerTint.bmp", [] {
    return Ruler(kLongRulerWidth, [](double t) { return Mix(Rgb255(75, 190, 90), Rgb255(205, 80, 205), t); });
  });
  Add(catalogue, "SliderRulerHue.bmp", [] { return Ruler(kLongRulerWidth, [](double t) { return Hue(t); }); });
  Add(catalogue, "CheckedGray.bmp", [] { return CheckBox(true); });
  Add(catalogue, "UncheckedGray.bmp", [] { return CheckBox(false); });
  Add(catalogue, "SwitchOn.bmp", [] { return Switch(true); });
  Add(catalogue, "SwitchOff.bmp", [] { return Switch(false); });
  Add(catalogue, "Small_Reset.bmp", ResetGlyph);
}

}  // namespace quintaro::ui_pictures
