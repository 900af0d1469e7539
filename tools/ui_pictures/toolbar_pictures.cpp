// The tool-bar pictures of the main window's strip, the masks panel, the crop and the
// straightening tools: a light grey glyph, and the same glyph in orange while its mode is
// on ("<name>_orange.bmp").

#include <algorithm>
#include <cmath>

#include "tools/ui_pictures/catalogue.h"

namespace quintaro::ui_pictures {

namespace {

using namespace shapes;

constexpr int kSize = 24;
constexpr double kPi = 3.14159265358979323846;
constexpr double kLine = 1.25;  // half the width of a glyph's lines

// How a glyph covers its pixels: a shape, or a coverage of its own for soft glyphs.
struct Glyph {
  Shape shape;
  std::function<double(double x, double y)> softCoverage;
};

Glyph Mask() { return {Subtract(RoundedBox(12, 12, 8.5, 8.5, 2), Circle(12, 12, 4.5)), {}}; }

Glyph MaskBlur() {
  const Shape box = RoundedBox(12, 12, 8.5, 8.5, 2);
  return {{}, [box](double x, double y) {
            const double inside = std::clamp(0.5 - box(x, y), 0.0, 1.0);
            const double r = std::hypot(x - 12, y - 12);
            const double t = std::clamp((r - 1.5) / 6.0, 0.0, 1.0);
            return inside * t * t * (3 - 2 * t);
          }};
}

Glyph Crop() {
  return {Union({Segment(7, 2, 7, 17, kLine), Segment(7, 17, 22, 17, kLine), Segment(2, 7, 17, 7, kLine),
                 Segment(17, 7, 17, 22, kLine)}),
          {}};
}

Glyph AdjustAngle() {
  const double a = 24 * kPi / 180;
  return {Union({Segment(3, 17, 21, 17, 0.8), Segment(3, 17, 3 + 18 * std::cos(a), 17 - 18 * std::sin(a), kLine),
                 Arc(3, 17, 11, 0.8, 0, a)}),
          {}};
}

Glyph Lighten() {
  std::vector<Shape> parts{Circle(12, 12, 4.3)};
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    parts.push_back(Segment(12 + 6.8 * std::cos(a), 12 + 6.8 * std::sin(a), 12 + 9.6 * std::cos(a),
                            12 + 9.6 * std::sin(a), 1.1));
  }
  return {Union(std::move(parts)), {}};
}

Glyph Darken() { return {Subtract(Circle(12, 12, 8.5), Circle(16.5, 8.5, 7)), {}}; }

Glyph Soften() {
  return {Union(Circle(12, 14.5, 5.8), Polygon({{12, 2.5}, {6.9, 12.3}, {17.1, 12.3}})), {}};
}

Glyph Sharpen() {
  return {Polygon({{12, 2}, {14, 10}, {22, 12}, {14, 14}, {12, 22}, {10, 14}, {2, 12}, {10, 10}}), {}};
}

Glyph Saturation() {
  return {Union(Ring(12, 12, 8.2, kLine * 0.9), Intersect(Circle(12, 12, 8.2), RoundedBox(7, 12, 5, 9, 0))), {}};
}

Glyph Eye() {
  const Shape almond = Intersect(Circle(12, 21, 13), Circle(12, 3, 13));
  return {Union(Subtract(almond, Grow(almond, -1.6)), Circle(12, 12, 3.3)), {}};
}

// --- the main window's strip ---

// An arrow head at the end of an arc at angle `a` (radians, as the arcs count them): a
// triangle pointing along the arc's way round, counter-clockwise when `forward`.
Shape ArcHead(double cx, double cy, double r, double a, bool forward) {
  const double px = cx + r * std::cos(a), py = cy - r * std::sin(a);
  // The way the arc goes on at its end, on the screen.
  const double s = forward ? 1 : -1;
  const double tx = -std::sin(a) * s, ty = -std::cos(a) * s;
  const double nx = std::cos(a), ny = -std::sin(a);
  return Polygon({{px + 4.2 * tx, py + 4.2 * ty}, {px + 3.6 * nx, py + 3.6 * ny}, {px - 3.6 * nx, py - 3.6 * ny}});
}

Shape MirroredShape(Shape shape) {
  return [shape = std::move(shape)](double x, double y) { return shape(kSize - x, y); };
}

Glyph Open() {
  const Shape body = Subtract(RoundedBox(12, 13.5, 9.5, 6.5, 1.5), RoundedBox(12, 13.5, 8, 5, 0.5));
  const Shape tab = Polygon({{2.5, 5.5}, {9, 5.5}, {11, 7.5}, {11, 8.5}, {2.5, 8.5}});
  return {Union(body, tab), {}};
}

Shape UndoShape() {
  const double a0 = -40 * kPi / 180, a1 = kPi;
  return Union(Arc(12, 13, 7, kLine, a0, a1 - 0.25), ArcHead(12, 13, 7, a1 - 0.25, true));
}

Glyph Undo() { return {UndoShape(), {}}; }
Glyph Redo() { return {MirroredShape(UndoShape()), {}}; }

Glyph Reset() {
  const double a0 = 110 * kPi / 180, a1 = a0 + 290 * kPi / 180;
  return {Union({Arc(12, 12, 8, kLine, a0, a1), ArcHead(12, 12, 8, a1, true), Circle(12, 12, 2)}), {}};
}

// Two half arrows going round: the picture developed once more.
Glyph RawReload() {
  const double a = 20 * kPi / 180, b = 160 * kPi / 180;
  return {Union({Arc(12, 12, 7.5, kLine, a, b), ArcHead(12, 12, 7.5, b, true), Arc(12, 12, 7.5, kLine, a + kPi, b + kPi),
                 ArcHead(12, 12, 7.5, b + kPi, true)}),
          {}};
}

Glyph Brush() {
  const Shape handle = Segment(20.5, 3.5, 13.5, 10.5, 1.6);
  const Shape tip = Polygon({{12.5, 9}, {15, 11.5}, {10.5, 17.5}, {4, 20.5}, {6.5, 14}});
  return {Union(handle, tip), {}};
}

Glyph Dice() {
  std::vector<Shape> parts{Subtract(RoundedBox(12, 12, 9, 9, 2.5), RoundedBox(12, 12, 7.5, 7.5, 1.2))};
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{8, 8}, {16, 8}, {12, 12}, {8, 16}, {16, 16}})
    parts.push_back(Circle(x, y, 1.7));
  return {Union(std::move(parts)), {}};
}

Glyph Zoom() { return {Union(Ring(10, 10, 6.3, kLine), Segment(14.8, 14.8, 20.5, 20.5, 2)), {}}; }

// The picture as it came, beside the picture with effects: a frame half filled.
Glyph Original() {
  const Shape frame = RoundedBox(12, 12, 9, 7, 1.5);
  return {Union(Subtract(frame, Grow(frame, -1.4)), Intersect(frame, RoundedBox(7.5, 12, 4.5, 8, 0))), {}};
}

Glyph ColorPicker() {
  return {Union({Segment(4, 20, 13.5, 10.5, 1.3), Segment(11, 8, 16, 13, 1.3), Segment(15.5, 8.5, 19, 5, 3)}), {}};
}

Bitmap Draw(const Glyph& glyph, Colour colour) {
  Canvas canvas(kSize, kSize, {}, 0);
  if (glyph.shape) canvas.Paint(glyph.shape, colour);
  if (glyph.softCoverage) canvas.Wash(glyph.softCoverage, colour);
  canvas.KeyTransparent(kKeyColour);
  return canvas.ToBitmap();
}

}  // namespace

void AddToolbarPictures(std::vector<UiPicture>& catalogue) {
  const std::pair<const char*, Glyph (*)()> glyphs[] = {
      {"mask", Mask},       {"mask_blur", MaskBlur}, {"crop", Crop},       {"adjust_angle", AdjustAngle},
      {"lighten", Lighten}, {"darken", Darken},      {"soften", Soften},   {"sharpen", Sharpen},
      {"contrast", Saturation}, {"eye", Eye},
      {"open", Open},       {"raw_reload", RawReload}, {"undo", Undo},     {"redo", Redo},
      {"reset", Reset},     {"brush", Brush},          {"dice", Dice},     {"zoom", Zoom},
      {"original", Original}, {"color_picker", ColorPicker},
  };
  for (const auto& [name, glyph] : glyphs) {
    catalogue.push_back({"UserInterface", std::string(name) + ".bmp", false, 0, 0,
                         [glyph = glyph] { return Draw(glyph(), Rgb255(205, 205, 205)); }});
    catalogue.push_back({"UserInterface", std::string(name) + "_orange.bmp", false, 0, 0,
                         [glyph = glyph] { return Draw(glyph(), Rgb255(255, 140, 0)); }});
  }
}

}  // namespace quintaro::ui_pictures
