/*
 * Turns mouse input on the crop frame into a new frame or a new rotation slider value. A press
 * hit-tests the point and stores the result in drag_; moves then act on that stored part, whatever
 * lies under the cursor, until the release clears it. Start has to come first, as it supplies the
 * displayed rectangle that frame changes are held to. A blind drag leaves the frame alone and
 * hands its slider value back in TMove.
 */
#include "editor/crop/crop_session.h"

namespace quintaro {

namespace {

bool Inside(const TViewRect& rect, TViewPoint p) {
  // Left and top edges count as inside, right and bottom do not, so rectangles sharing an edge
  // never both claim a point.
  return p.X >= rect.Left && p.X < rect.Right && p.Y >= rect.Top && p.Y < rect.Bottom;
}

}  // namespace

void TCropSession::Start(TViewRect frame, TViewRect R, TViewRect picture, int areaHeight,
                         TCropProportions proportions) {
  R_ = R;
  proportions_ = proportions;
  picture_ = picture;
  area_height_ = areaHeight;
  // A frame from a damaged history still lies on the picture.
  frame_ = MoveCropFrame(frame, 0, 0, R);
  if (frame_.Right > R.Right) frame_.Right = R.Right;
  if (frame_.Bottom > R.Bottom) frame_.Bottom = R.Bottom;
  nodes_visible_ = true;
  drag_ = {};
}

void TCropSession::SetProportions(TCropProportions proportions) {
  proportions_ = proportions;
  frame_ = ApplyCropProportions(frame_, proportions, R_);
}

TCropHitResult TCropSession::HitTest(TViewPoint p) const {
  if (nodes_visible_) {
    const TCropFrameLayout layout = Layout();
    for (int k = 0; k < kCropNodeCount; ++k) {
      const TViewPoint n = layout.nodes[k];
      if (Inside({n.X, n.Y, n.X + kCropNodeSize, n.Y + kCropNodeSize}, p)) return {TCropHit::Node, k};
    }
  }
  if (Inside(frame_, p)) return {TCropHit::Frame};
  const TCropFrameLayout layout = Layout();
  const std::pair<TViewRect, TCropBlind> blinds[] = {{layout.leftBlind, TCropBlind::Left},
                                                      {layout.rightBlind, TCropBlind::Right},
                                                      {layout.topBlind, TCropBlind::Top},
                                                      {layout.bottomBlind, TCropBlind::Bottom}};
  for (const auto& [rect, blind] : blinds)
    if (Inside(rect, p)) return {TCropHit::Blind, -1, blind};
  return {};
}

TCropCursor TCropSession::CursorAt(TViewPoint point, bool shift) const {
  // A drag keeps the cursor of the part it took hold of, even when the point leaves that part.
  const TCropHitResult hit = drag_.hit != TCropHit::None ? drag_ : HitTest(point);
  switch (hit.hit) {
    case TCropHit::None: return TCropCursor::Arrow;
    case TCropHit::Frame: return shift ? TCropCursor::SizeNWSE : TCropCursor::SizeAll;
    case TCropHit::Blind:
      return hit.blind == TCropBlind::Left || hit.blind == TCropBlind::Right ? TCropCursor::SizeNS : TCropCursor::SizeWE;
    case TCropHit::Node: {
      // Indexed by node number; nodes four apart share a shape, for example 1 and 5 are both
      // SizeNS.
      constexpr TCropCursor nodes[kCropNodeCount] = {TCropCursor::SizeNWSE, TCropCursor::SizeNS, TCropCursor::SizeNESW,
                                                     TCropCursor::SizeWE,   TCropCursor::SizeNWSE, TCropCursor::SizeNS,
                                                     TCropCursor::SizeNESW, TCropCursor::SizeWE};
      return nodes[hit.node];
    }
  }
  return TCropCursor::Arrow;
}

void TCropSession::MouseDown(TViewPoint point) {
  drag_ = HitTest(point);
  last_ = point;
  grab_frame_ = frame_;
  grab_point_ = point;
  if (drag_.hit == TCropHit::Frame) nodes_visible_ = false;
}

TCropSession::TMove TCropSession::MouseMove(TViewPoint point, bool shift, int rotationSlider) {
  TMove move;
  const TViewRect before = frame_;
  switch (drag_.hit) {
    case TCropHit::None: return move;
    case TCropHit::Frame:
      if (shift) {
        frame_ = ShiftResizeCropFrame(frame_, point.X - frame_.Left, point.Y - frame_.Top, R_);
        // Taking hold anew here lets the move go on from the resized frame once Shift is let go;
        // otherwise the frame would jump back to its size at the press.
        grab_frame_ = frame_;
        grab_point_ = point;
      } else {
        frame_ = MoveCropFrame(grab_frame_, point.X - grab_point_.X, point.Y - grab_point_.Y, R_);
      }
      break;
    case TCropHit::Node:
      frame_ = DragCropNode(frame_, drag_.node, point, R_, proportions_);
      last_ = point;
      break;
    case TCropHit::Blind:
      // Each move adds just the step since the last one, so rotationSlider must be the current
      // value, not the one at the press.
      move.rotationSlider = RotationSliderAfterBlindDrag(rotationSlider, drag_.blind, last_, point);
      last_ = point;
      break;
  }
  // Compared by value, so a drag that is held at the picture's edge reports no change.
  move.frameChanged = !(frame_ == before);
  return move;
}

void TCropSession::MouseUp() {
  drag_ = {};
  nodes_visible_ = true;
}

}  // namespace quintaro
