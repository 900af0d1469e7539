#pragma once
// The curves editor without its widgets: four point lists (the tone curve under "RGB", then
// red, green and blue) on the 200 x 200 grid, the channel being edited, the eight node
// pictures that stand for the active list's points and the drag of one of them.
//
// A list holds 2..8 points in the order they were added (the tone picker may add more); the
// first two are the end points and cannot be deleted. Every change of the active list is
// also copied to the red, green or blue list while that letter key is held. The lists
// themselves live with the other controls (the panel state), which the record is built
// from; the model reads and writes them through its hooks.
//
// Touched on the UI thread only.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "editor/controls/panel_state.h"
#include "platform/bitmap.h"
#include "engine/params_record.h"

namespace quintaro {

// The radio buttons rbRGB, rbR, rbG, rbB; also the index of the list in the panel state.
enum TCurveChannel : int { ccRGB, ccR, ccG, ccB };

// Letter keys the editor looks at while it changes a curve.
enum class TCurveKey { R, G, B, S };

// The curve picture's size, and where it sits in the panel (a node picture of point (X, Y)
// has Left = X + kNodeLeftOffset and Top = kNodeTopBase - Y, centred on the point's pixel).
inline constexpr int kCurvePictureSize = 200;
inline constexpr int kCurvePictureLeft = 20;
inline constexpr int kCurvePictureTop = 36;
inline constexpr int kCurveNodeSize = 7;
inline constexpr int kCurveNodeCount = 8;
inline constexpr int kNodeLeftOffset = 17;
inline constexpr int kNodeTopBase = 232;
inline constexpr int kNodeLeftMax = 217;
inline constexpr int kNodeTopMin = 33;
inline constexpr int kMaxClickedCurvePoints = 8;

enum class TCurveButton { Left, Right, Middle };

struct TCurveNode {
  int Left = 0;
  int Top = 0;
  bool Visible = false;
  bool Hover = false;
  friend bool operator==(const TCurveNode&, const TCurveNode&) = default;
};

struct TCurvesHooks {
  // The point list of a channel, and its replacement (the panel state's lists).
  std::function<const TCurvePoints&(TCurveChannel channel)> Points;
  std::function<void(TCurveChannel channel, const TCurvePoints& points)> SetPoints;
  // Whether a letter key is held at this moment.
  std::function<bool(TCurveKey key)> IsKeyDown;
  // A point dragged: the preview refreshes soon while a run is in progress, else at once.
  std::function<void()> CurvePointDrag;
  // A point deleted: the preview refreshes soon.
  std::function<void()> ScheduleEffectsRefreshSoon;
  // The nodes or the curve picture changed: the widgets show them again.
  std::function<void()> Changed;
};

// The picture of a curve: grey ground, white left and bottom edges, a dotted grid, the
// silver diagonal and the curve in the channel's pen. A curve whose spline misses a column
// (points so close that it turns back) is drawn up to that column.
struct TCurvePicture {
  Bitmap picture;
  // Set when the curve could not be drawn to the right edge: the error's text.
  std::optional<std::string> error;
};
// The pen of the curve for the channel and the keys held (R, G, B; the later one wins).
Rgb CurvePenColor(TCurveChannel channel, bool rHeld, bool gHeld, bool bHeld);
TCurvePicture DrawCurvePicture(const TCurvePoints& points, Rgb pen);

class TCurvesModel {
 public:
  explicit TCurvesModel(TCurvesHooks hooks, bool& mouseOverCurves);

  // --- the lists ---
  // Every list back to the straight line (0, 0)-(199, 199).
  void InitCurves();
  TCurveChannel ActiveChannel() const { return channel_; }
  // A radio button clicked: its list becomes the active one (RefreshCurves follows).
  void SetActiveChannel(TCurveChannel channel);
  // Space over the editor: RGB to R, R to G, G to B, B to RGB.
  void NextChannel();
  const TCurvePoints& GetActiveCurvePoints() const;
  // The active list := `points`, copied to R, G, B while those keys are held.
  void SetActiveCurvePoints(const TCurvePoints& points);

  // --- what the widgets show ---
  const std::array<TCurveNode, kCurveNodeCount>& Nodes() const { return nodes_; }
  const Bitmap& Picture() const { return picture_; }
  // Shows the active list's points as nodes (the k-th node for point k - 1).
  void PlaceCurveNodes();
  // Draws the active curve into the picture; a curve error is logged once per list.
  void DrawCurves();
  // PlaceCurveNodes, then DrawCurves.
  void RefreshCurves();

  // --- the mouse ---
  // A press on the curve picture at (x, y), 0..199: with fewer than eight points a point is
  // added there and its node pressed at once (a right press deletes it again).
  void CurvesMouseDown(TCurveButton button, int x, int y, TPoint cursor);
  // A press on node `tag`: the right button deletes an inner point; any other starts a
  // drag from `cursor` (screen coordinates).
  void CurveNodeMouseDown(int tag, TCurveButton button, TPoint cursor);
  // The mouse moved to `cursor` over a node or the curve picture (only while dragging).
  void CurveNodeMouseMove(TPoint cursor);
  void CurveNodeMouseUp();
  bool InReposition() const { return dragged_.has_value(); }

  // Hover: a node's picture, and whether the mouse is over the curves at all.
  void NodeMouseEnter(int tag);
  void NodeMouseLeave(int tag);
  void PanelMouseEnter();
  void PanelMouseLeave();

 private:
  bool KeyDown(TCurveKey key) const;
  void Notify() const;
  void DragTo(TPoint cursor);

  TCurvesHooks hooks_;
  bool& mouse_over_curves_;
  TCurveChannel channel_ = ccRGB;
  std::array<TCurveNode, kCurveNodeCount> nodes_{};
  Bitmap picture_;
  // The node being dragged and the point of the list it moves (2 once S made the S curve).
  std::optional<int> dragged_;
  int dragged_point_ = 0;
  // Where the drag took hold: the cursor and the node's place then. The node keeps its offset
  // to the cursor, held on the grid, so after the cursor has left the grid and come back the
  // node is under it again.
  TPoint grab_cursor_{};
  TPoint grab_node_{};
  // The last list whose curve error was logged.
  std::optional<TCurvePoints> logged_error_points_;
};

}  // namespace quintaro
