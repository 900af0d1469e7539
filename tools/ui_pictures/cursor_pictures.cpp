// The editor's eight cursors: white shapes with a black outline over transparency, each
// with its hot spot where the tool acts.

#include "tools/ui_pictures/catalogue.h"

namespace quintaro::ui_pictures {

namespace {

using namespace shapes;

constexpr int kSize = 32;
const Colour kWhite{1, 1, 1};
const Colour kBlack{0, 0, 0};

// White `shape` outlined in black; then each detail in its colour.
Bitmap Outlined(const Shape& shape, const std::vector<std::pair<Shape, Colour>>& details = {}) {
  // Starts fully transparent, so only what is painted shows in the alpha plane.
  Canvas canvas(kSize, kSize, {}, 0);
  // The grown shape has to go first: the white one then covers its middle and leaves a black rim
  // 1.3 pixels wide. Details come last and get no rim.
  canvas.Paint(Grow(shape, 1.3), kBlack);
  canvas.Paint(shape, kWhite);
  for (const auto& [detail, colour] : details) canvas.Paint(detail, colour);
  return canvas.ToBitmap(true);
}

// Four arms run from gap to reach around c. The round ends and the rim add to the reach: with c =
// 15.5, reach 13 and half 0.8 the left arm ends at 2.5 - 0.8 - 1.3 = 0.4, just inside the picture.
Shape Crosshair(double c, double gap, double reach, double half) {
  return Union({Segment(c - reach, c, c - gap, c, half), Segment(c + gap, c, c + reach, c, half),
                Segment(c, c - reach, c, c - gap, half), Segment(c, c + gap, c, c + reach, half)});
}

Bitmap RedEye() {
  // The centre of pixel 15, which is the hot spot given in the table below.
  const double c = 15.5;
  return Outlined(Union(Ring(c, c, 8.5, 1.0), Crosshair(c, 4, 13, 0.8)), {{Circle(c, c, 2.6), Colour{0.9, 0.1, 0.1}}});
}

Bitmap Straighten() {
  const double c = 15.5;
  return Outlined(Union(Crosshair(c, 3, 13, 0.8), Segment(19, 27, 29, 22, 0.9)));
}

// The tip is at the lower left, and the hot spot (2, 29) lies in its black rim. Moving the tip
// means changing the hot spot of both cursors that use this shape.
Shape Dropper() {
  return Union({Segment(3, 28, 6, 25, 1.0), Segment(5, 26, 17, 14, 1.9), Segment(14.5, 11.5, 20.5, 17.5, 1.7),
                Segment(19, 13, 25.5, 6.5, 3.8)});
}

Bitmap ColourPicker() { return Outlined(Dropper()); }

Bitmap TonePicker() {
  // The dropper with a tone disc: black to white.
  const Shape disc = Circle(24.5, 24.5, 5);
  // The box spans x from 19.5 to 24.5, so it cuts the black circle at its middle: the left half is
  // black and the right half stays white.
  return Outlined(Union(Dropper(), disc), {{Intersect(Circle(24.5, 24.5, 3.8), RoundedBox(22, 24.5, 2.5, 5, 0)), kBlack}});
}

Bitmap Magnifier(bool plus) {
  // One union for lens and handle, so the rim runs around both without a line where they meet.
  const Shape lens = Union(Circle(12.5, 12.5, 9.2), Segment(18.5, 18.5, 28, 28, 2.5));
  std::vector<std::pair<Shape, Colour>> details{{Ring(12.5, 12.5, 8.2, 0.7), kBlack},
                                                {Segment(8.5, 12.5, 16.5, 12.5, 1.2), kBlack}};
  if (plus) details.push_back({Segment(12.5, 8.5, 12.5, 16.5, 1.2), kBlack});
  return Outlined(lens, details);
}

Bitmap GrabUp() {
  // The fingers are 4 wide but less than 4 apart, so they merge into one white area with the rim
  // around the whole hand.
  return Outlined(Union({RoundedBox(16, 21, 7, 6.5, 3), Segment(10.5, 9.5, 10.5, 18, 2.0),
                         Segment(14.3, 6.5, 14.3, 17, 2.0), Segment(18.1, 7, 18.1, 17, 2.0),
                         Segment(21.8, 10, 21.8, 18, 2.0), Segment(6, 15, 10, 21, 2.0)}),
                  {{Segment(14.3, 15, 14.3, 18.5, 0.5), kBlack}, {Segment(18.1, 15, 18.1, 18.5, 0.5), kBlack}});
}

Bitmap GrabDown() {
  return Outlined(Union({RoundedBox(16, 20, 7.5, 6, 3), Segment(10.5, 13.5, 10.5, 16, 2.0),
                         Segment(14.3, 12.5, 14.3, 16, 2.0), Segment(18.1, 12.5, 18.1, 16, 2.0),
                         Segment(21.8, 13.5, 21.8, 16.5, 2.0)}),
                  {{Segment(14.3, 14.5, 14.3, 17, 0.5), kBlack}, {Segment(18.1, 14.5, 18.1, 17, 0.5), kBlack}});
}

}  // namespace

void AddCursorPictures(std::vector<UiPicture>& catalogue) {
  const struct {
    const char* name;
    int hotX, hotY;
    // A plain function pointer; the zoom lambdas convert to it because they capture nothing. The
    // catalogue stores the function, so a cursor is drawn only when make is called.
    Bitmap (*make)();
  } cursors[] = {
      {"red_eye.cur", 15, 15, RedEye},
      {"straighten.cur", 15, 15, Straighten},
      {"color_picker.cur", 2, 29, ColourPicker},
      {"zoom_out.cur", 12, 12, [] { return Magnifier(false); }},
      {"zoom_in.cur", 12, 12, [] { return Magnifier(true); }},
      {"grab_up.cur", 15, 15, GrabUp},
      {"grab_down.cur", 15, 15, GrabDown},
      {"tone_picker.cur", 2, 29, TonePicker},
  };
  for (const auto& c : cursors) catalogue.push_back({"cursors", c.name, true, c.hotX, c.hotY, c.make});
}

}  // namespace quintaro::ui_pictures
