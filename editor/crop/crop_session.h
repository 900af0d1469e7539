#pragma once
// The crop frame while crop mode is on: the frame, where the picture is displayed, the
// proportions, and what the mouse does on the frame, its nodes and the blinds round it.
// The widget only shows Layout() and hands the mouse over.

#include <optional>

#include "editor/crop/crop_frame.h"
#include "editor/crop/rotation_model.h"

namespace quintaro {

enum class TCropHit { None, Node, Frame, Blind };
// The cursor shapes of the frame, the nodes and the blinds.
enum class TCropCursor { Arrow, SizeAll, SizeNWSE, SizeNESW, SizeNS, SizeWE };

struct TCropHitResult {
  TCropHit hit = TCropHit::None;
  int node = -1;                     // for Node
  TCropBlind blind = TCropBlind::Left;  // for Blind
};

class TCropSession {
 public:
  // `R` where the picture is displayed, `picture` the picture control's bounds, `areaHeight`
  // the picture area's height; the proportions apply from the next change on.
  void Start(TViewRect frame, TViewRect R, TViewRect picture, int areaHeight, TCropProportions proportions);
  const TViewRect& Frame() const { return frame_; }
  const TViewRect& DisplayedRect() const { return R_; }
  TCropFrameLayout Layout() const { return CropFrameLayout(frame_, picture_, area_height_); }
  int AreaHeight() const { return area_height_; }
  bool NodesVisible() const { return nodes_visible_; }

  TCropProportions Proportions() const { return proportions_; }
  // Chooses the proportions and applies them to the frame.
  void SetProportions(TCropProportions proportions);

  // Nodes (while shown) before the frame, the frame before the blinds.
  TCropHitResult HitTest(TViewPoint point) const;
  TCropCursor CursorAt(TViewPoint point, bool shift) const;

  // What a mouse move changed.
  struct TMove {
    bool frameChanged = false;
    std::optional<int> rotationSlider;  // a blind drag's new rotation slider
  };
  void MouseDown(TViewPoint point);
  TMove MouseMove(TViewPoint point, bool shift, int rotationSlider);
  void MouseUp();
  bool Dragging() const { return drag_.hit != TCropHit::None; }

  // The crop "Crop" stores for the frame over a picture of `file` pixels.
  PercentRect PercentCrop(TViewSize file) const { return KeptPercentCrop(frame_, R_, file, proportions_); }

 private:
  TViewRect frame_, R_, picture_;
  int area_height_ = 0;
  TCropProportions proportions_ = cpCustom;
  bool nodes_visible_ = true;
  TCropHitResult drag_;
  TViewPoint last_;
  // A moved frame keeps its offset to the cursor from where the move took hold (or where
  // Shift last resized it), held inside the picture: back over the picture after leaving
  // it, the cursor holds the same spot of the frame again.
  TViewRect grab_frame_;
  TViewPoint grab_point_;
};

}  // namespace quintaro
