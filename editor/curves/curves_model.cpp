/*
 * Runs the curves editor without widgets: it places the nodes, follows a drag and draws the curve
 * into a bitmap. The points are read and written through the hooks, of which Points and SetPoints
 * must be set, while the others may be empty. An edit changes a copy of the active list, stores it
 * with SetActiveCurvePoints and redraws, and the Changed hook then tells the view. Curve values
 * grow upwards and picture rows downwards, so value v lies in row kLast - v.
 */
#include "editor/curves/curves_model.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/tones/curves.h"
#include "platform/log.h"

namespace quintaro {

namespace {

// The last pixel index and also the highest curve coordinate: 199 for a picture of 200 pixels.
constexpr int kLast = kCurvePictureSize - 1;
constexpr Rgb kGround{63, 63, 63};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrid{128, 128, 128};
constexpr Rgb kSilver{192, 192, 192};

void Plot(Bitmap& bitmap, int x, int y, Rgb colour) {
  // Pixels off the bitmap are dropped, so Line needs no clipping of its own.
  if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return;
  // Three bytes a pixel, blue first.
  std::uint8_t* p = bitmap.Row(y) + 3 * x;
  p[0] = colour.b;
  p[1] = colour.g;
  p[2] = colour.r;
}

// A line from (x0, y0) up to (x1, y1), the end pixel left out as a pen's line leaves it.
// A dotted pen sets every other pixel, starting with the first.
void Line(Bitmap& bitmap, int x0, int y0, int x1, int y1, Rgb colour, bool dotted = false) {
  // Integer line stepping: error tells whether x, y or both advance next. From (0, 0) to (3, 1) it
  // sets (0, 0), (1, 0) and (2, 1). Equal ends set nothing.
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (int i = 0; x0 != x1 || y0 != y1; ++i) {
    if (!dotted || i % 2 == 0) Plot(bitmap, x0, y0, colour);
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

// The curve's value per column, up to the first column the spline misses.
struct TColumns {
  std::vector<int> values;
  std::optional<std::string> error;
};

TColumns CurveColumns(const TCurvePoints& points) {
  try {
    return {GetCurveValues(points, 0, kLast, 0, kLast), std::nullopt};
  } catch (const CurveError& error) {
    TColumns columns{{}, error.what()};
    // GetCurveValues failed for the list as a whole, so the curve is worked out column by column.
    // The list is in the order the points were added, hence the sort by X on a copy.
    TCurvePoints sorted = points;
    std::stable_sort(sorted.begin(), sorted.end(), [](TPoint a, TPoint b) { return a.X < b.X; });
    try {
      // A column is added after its value is known, so when SplineValueAt throws, the columns
      // before it remain. The empty handler keeps the first error's text.
      for (int x = 0; x <= kLast; ++x) columns.values.push_back(std::clamp(SplineValueAt(sorted, x), 0, kLast));
    } catch (const CurveError&) {
    }
    return columns;
  }
}

}  // namespace

Rgb CurvePenColor(TCurveChannel channel, bool rHeld, bool gHeld, bool bHeld) {
  constexpr Rgb kYellow{255, 255, 0}, kMagenta{196, 0, 196}, kCyan{0, 196, 196};
  switch (channel) {
    case ccRGB: return kWhite;
    // A held key also writes the curve to that channel, and the colour shows the pair. B is tested
    // before G, so with both held the pen is magenta.
    case ccR: return bHeld ? kMagenta : gHeld ? kYellow : Rgb{255, 0, 0};
    case ccG: return bHeld ? kCyan : rHeld ? kYellow : Rgb{0, 255, 0};
    case ccB: return gHeld ? kCyan : rHeld ? kMagenta : Rgb{0, 0, 255};
  }
  return kWhite;
}

TCurvePicture DrawCurvePicture(const TCurvePoints& points, Rgb pen) {
  TCurvePicture out{Bitmap(kCurvePictureSize, kCurvePictureSize), std::nullopt};
  Bitmap& b = out.picture;
  for (int y = 0; y <= kLast; ++y)
    for (int x = 0; x <= kLast; ++x) Plot(b, x, y, kGround);
  Line(b, 0, 0, 0, kLast, kWhite);
  Line(b, 0, kLast, kLast, kLast, kWhite);
  for (int x : {49, 99, 149, kLast}) Line(b, x, 0, x, kLast, kGrid, true);
  for (int y : {0, 49, 99, 149}) Line(b, 0, y, kLast, y, kGrid, true);
  // The diagonal from bottom left to top right, where output equals input; drawn before the curve
  // so the curve covers it.
  Line(b, 0, kLast, kLast, 0, kSilver);

  const TColumns columns = CurveColumns(points);
  out.error = columns.error;
  const std::vector<int>& v = columns.values;
  // A single column has no segment to draw, so it gets its pixel here. With no columns the grid
  // stays bare.
  if (v.size() == 1) Plot(b, 0, kLast - v[0], pen);
  for (std::size_t x = 1; x < v.size(); ++x) {
    const int cx = static_cast<int>(x);
    Line(b, cx - 1, kLast - v[x - 1], cx, kLast - v[x], pen);
    // Line leaves out its end pixel; this sets it, so the last column is drawn too.
    Plot(b, cx, kLast - v[x], pen);
  }
  return out;
}

TCurvesModel::TCurvesModel(TCurvesHooks hooks, bool& mouseOverCurves)
    : hooks_(std::move(hooks)), mouse_over_curves_(mouseOverCurves), picture_(kCurvePictureSize, kCurvePictureSize) {}

bool TCurvesModel::KeyDown(TCurveKey key) const { return hooks_.IsKeyDown && hooks_.IsKeyDown(key); }

void TCurvesModel::Notify() const {
  if (hooks_.Changed) hooks_.Changed();
}

void TCurvesModel::InitCurves() {
  // Nothing is drawn or notified here; RefreshCurves brings the nodes and the picture up to date.
  for (TCurveChannel c : {ccRGB, ccR, ccG, ccB}) hooks_.SetPoints(c, IdentityCurvePoints());
  picture_ = Bitmap(kCurvePictureSize, kCurvePictureSize);
}

void TCurvesModel::SetActiveChannel(TCurveChannel channel) {
  channel_ = channel;
  RefreshCurves();
}

// Wraps from the fourth channel back to the first, relying on channel values 0 to 3.
void TCurvesModel::NextChannel() { SetActiveChannel(static_cast<TCurveChannel>((channel_ + 1) % 4)); }

const TCurvePoints& TCurvesModel::GetActiveCurvePoints() const { return hooks_.Points(channel_); }

void TCurvesModel::SetActiveCurvePoints(const TCurvePoints& points) {
  // A copy first: `points` may be the active list itself.
  const TCurvePoints list = points;
  hooks_.SetPoints(channel_, list);
  // Each held key copies the whole list to its channel as well, replacing that channel's own
  // points.
  if (KeyDown(TCurveKey::R)) hooks_.SetPoints(ccR, list);
  if (KeyDown(TCurveKey::G)) hooks_.SetPoints(ccG, list);
  if (KeyDown(TCurveKey::B)) hooks_.SetPoints(ccB, list);
}

void TCurvesModel::PlaceCurveNodes() {
  const TCurvePoints& points = GetActiveCurvePoints();
  for (int k = 0; k < kCurveNodeCount; ++k) {
    TCurveNode& node = nodes_[static_cast<std::size_t>(k)];
    node.Visible = k < static_cast<int>(points.size());
    if (!node.Visible) continue;
    const TPoint p = points[static_cast<std::size_t>(k)];
    node.Left = p.X + kNodeLeftOffset;
    // Screen rows grow downwards, so a higher value gives a smaller Top. DragTo undoes this same
    // sum.
    node.Top = kNodeTopBase - p.Y;
  }
  Notify();
}

void TCurvesModel::DrawCurves() {
  const TCurvePoints& points = GetActiveCurvePoints();
  TCurvePicture drawn =
      DrawCurvePicture(points, CurvePenColor(channel_, KeyDown(TCurveKey::R), KeyDown(TCurveKey::G), KeyDown(TCurveKey::B)));
  picture_ = std::move(drawn.picture);
  // A drag redraws at each move, so the error is logged again only when the failing points differ
  // from those last logged.
  if (drawn.error && logged_error_points_ != points) {
    logged_error_points_ = points;
    LogLine("DrawCurves: " + *drawn.error);
  }
  Notify();
}

void TCurvesModel::RefreshCurves() {
  PlaceCurveNodes();
  DrawCurves();
}

void TCurvesModel::CurvesMouseDown(TCurveButton button, int x, int y, TPoint cursor) {
  TCurvePoints points = GetActiveCurvePoints();
  if (static_cast<int>(points.size()) >= kMaxClickedCurvePoints) return;
  // A press on the top row, y = 0, gives the value 199. The point is appended, not sorted in, so
  // the existing nodes keep their indices.
  points.push_back(TPoint{x, kLast - y});
  SetActiveCurvePoints(points);
  // Has to come before CurveNodeMouseDown, which takes the new node's Left and Top as the start of
  // the drag.
  PlaceCurveNodes();
  DrawCurves();
  // The node just placed takes the press, so the new point can be dragged at once.
  CurveNodeMouseDown(static_cast<int>(points.size()) - 1, button, cursor);
}

void TCurvesModel::CurveNodeMouseDown(int tag, TCurveButton button, TPoint cursor) {
  if (tag < 0 || tag >= kCurveNodeCount) return;
  if (button == TCurveButton::Right) {
    TCurvePoints points = GetActiveCurvePoints();
    // Points 0 and 1 are the curve's two ends and cannot be removed.
    if (tag <= 1 || tag >= static_cast<int>(points.size())) return;
    points.erase(points.begin() + tag);
    SetActiveCurvePoints(points);
    PlaceCurveNodes();
    DrawCurves();
    if (hooks_.ScheduleEffectsRefreshSoon) hooks_.ScheduleEffectsRefreshSoon();
    return;
  }
  dragged_ = tag;
  // Kept apart from dragged_ because under the S key the held node and the point it moves can have
  // different indices.
  dragged_point_ = tag;
  grab_cursor_ = cursor;
  const TCurveNode& node = nodes_[static_cast<std::size_t>(tag)];
  grab_node_ = TPoint{node.Left, node.Top};
}

void TCurvesModel::CurveNodeMouseMove(TPoint cursor) {
  if (!dragged_) return;
  DragTo(cursor);
}

void TCurvesModel::DragTo(TPoint cursor) {
  const int tag = *dragged_;
  TCurveNode& node = nodes_[static_cast<std::size_t>(tag)];
  // Measured from the press and not from the last move, so a cursor that overshoots the limits and
  // returns meets the node at the same spot again.
  const int dx = cursor.X - grab_cursor_.X, dy = cursor.Y - grab_cursor_.Y;
  // Nodes from 2 on move both ways. Node 1 keeps its column and node 0 is pinned to the left edge,
  // so the ends move up and down only.
  if (tag > 1) node.Left = std::clamp(grab_node_.X + dx, kNodeLeftOffset, kNodeLeftMax);
  if (tag == 0) node.Left = kNodeLeftOffset;
  node.Top = std::clamp(grab_node_.Y + dy, kNodeTopMin, kNodeTopBase);
  const TPoint p{node.Left - kNodeLeftOffset, kNodeTopBase - node.Top};

  TCurvePoints points = GetActiveCurvePoints();
  if (KeyDown(TCurveKey::S)) {
    // Replaces the whole list with the two corners, the dragged point and its mirror image through
    // the centre: (50, 30) brings (149, 169).
    points = {TPoint{0, 0}, TPoint{kLast, kLast}, p, TPoint{kLast - p.X, kLast - p.Y}};
    for (int k = 2; k < kCurveNodeCount; ++k)
      if (k != tag) nodes_[static_cast<std::size_t>(k)].Visible = false;
    // The dragged node now stands for the S curve's own point, also once S is let go.
    dragged_point_ = 2;
  } else if (dragged_point_ < static_cast<int>(points.size())) {
    points[static_cast<std::size_t>(dragged_point_)] = p;
  }
  SetActiveCurvePoints(points);
  // The nodes are not placed again during the drag: under S the held node's index may differ from
  // its point's, and placing would move or hide it. CurveNodeMouseUp does it.
  DrawCurves();
  if (hooks_.CurvePointDrag) hooks_.CurvePointDrag();
}

void TCurvesModel::CurveNodeMouseUp() {
  if (!dragged_) return;
  // Cleared first, so moves arriving after the release are ignored; the nodes are then matched to
  // the points by index again.
  dragged_.reset();
  PlaceCurveNodes();
  DrawCurves();
}

void TCurvesModel::NodeMouseEnter(int tag) {
  if (tag < 0 || tag >= kCurveNodeCount) return;
  nodes_[static_cast<std::size_t>(tag)].Hover = true;
  mouse_over_curves_ = true;
  Notify();
}

void TCurvesModel::NodeMouseLeave(int tag) {
  if (tag < 0 || tag >= kCurveNodeCount) return;
  nodes_[static_cast<std::size_t>(tag)].Hover = false;
  mouse_over_curves_ = false;
  Notify();
}

// No Notify here, unlike for the nodes, since no hover picture changes.
void TCurvesModel::PanelMouseEnter() { mouse_over_curves_ = true; }
void TCurvesModel::PanelMouseLeave() { mouse_over_curves_ = false; }

}  // namespace quintaro
