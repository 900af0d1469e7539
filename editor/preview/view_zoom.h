#pragma once
// The fitted view against 1:1 zoom: the toggle (Space, the zoom buttons, a click on the
// zoom percentage), the zoom at a click, panning in 1:1 by mouse drag, by the navigator and
// by the numeric keypad, and the part of the full-size picture the detail view shows.
//
// The fitted view shows the screen engine's result in the picture control. 1:1 zoom shows
// the detail engine's result for the visible part over the screen result enlarged to the
// full size, which stands at `Position()` (0 or negative on each axis) and alone is seen
// while the picture is dragged; the detail picture follows from the next preview run.
//
// Every member runs on the UI thread. The engines are used here only while no preview run
// is in progress: the toggle waits for a run first, and the click and drag steps do nothing
// during one.

#include <array>
#include <optional>

#include "editor/session/editor_state.h"
#include "editor/preview/preview_snapshot.h"
#include "editor/preview/view_geometry.h"
#include "editor/preview/view_ports.h"

namespace quintaro {

class TViewZoom {
 public:
  TViewZoom(TEditorState& state, TViewEngines& engines, TViewDisplay& display, TViewHooks hooks);

  // The toggle. Over the curves editor (no point dragged) it only steps the curve channel;
  // nothing while the masks panel shows; 1:1 only for a picture wider and taller than the
  // fitted box. Ends the brush mode, switches, then a refresh in 20 ms.
  void actPhotosMagnifyChange();
  // A RAW picture's full-size development replaced its half-size one: a 1:1 view's label
  // says 100% from now on; the fitted view is fitted again to the full size (its brush mode
  // ended when the picture's size on screen changes) and its percentage is of the full size.
  void RawFullSizeArrived();
  // The fitted view for a picture just opened, whatever the toggle's conditions say (the
  // masks panel may show, the mouse may rest over the curves): no refresh of its own.
  void FitView();
  // A click on a picture (the pickers first): in the fitted view, with no next picture about
  // to load and no run in progress, zooms to 1:1 centred on the clicked point.
  void PictureClick(const TViewMouse& mouse);
  void ZoomAtClickPoint(TViewPoint controlPoint);

  // Mouse on either picture. In 1:1 zoom: Ctrl or the right button zooms out, another press
  // starts a panning drag (each axis stops at the picture's edge), the release hands the
  // masks over and refreshes in 1 ms.
  void PictureMouseDown(const TViewMouse& mouse);
  void PictureMouseMove(const TViewMouse& mouse);
  void PictureMouseUp(const TViewMouse& mouse);
  // Ctrl pressed (while no run is in progress and the masks panel is hidden) and released.
  void CtrlDown();
  void CtrlUp();

  // The navigator: its button shows the screen result with the visible area; the mouse over
  // it opens the large navigator, whose drag moves the view.
  void RefreshNavigatorButton();
  void ShowMiniature();
  void NavigatorButtonEnter();
  void NavigatorMouseDown(TViewPoint position);
  void NavigatorMouseMove(TViewPoint position);
  void NavigatorMouseUp();
  void NavigatorMouseLeave();
  void EndNavigatorMove();

  // The numeric keypad in 1:1 zoom, each step wrapped like a navigator drag.
  void MoveImage(TPanAction action);

  // --- geometry for the preview loop and the brushes ---

  // Where the enlarged picture stands in 1:1 zoom.
  TViewPoint Position() const { return position_; }
  // The 1:1 position to use at the next zoom-in.
  TViewPoint PriorPosition() const { return prior_; }
  // A newly opened picture starts at the top-left corner.
  void ClearPriorPosition() { prior_ = {}; }
  TViewRect VisiblePartRect() const;
  TViewRect VisiblePartRectInResult() const;
  TVisiblePart VisiblePart() const;
  // A panning drag or a navigator drag is in progress.
  bool InReposition() const { return in_reposition_; }
  bool NavigatorDragging() const { return miniture_down_; }
  // The last navigator drag moved the view while a brush mode was or is on.
  bool MinitureAreaMoved() const { return miniture_area_moved_; }
  // The 1:1 mouse handlers are in place (both pictures).
  bool ZoomedHandlersInstalled() const { return handlers_installed_; }
  // The tone picker puts the 1:1 handlers on the pictures in the fitted view too, and takes
  // them off again there.
  void SetZoomedHandlers(bool installed) { handlers_installed_ = installed; }

 private:
  void EnterOneToOne();
  void LeaveOneToOne();
  // The fitted view's picture: the screen engine's result height and the zoom label for
  // `source`, the size of the picture file the view shows.
  void FitResultToBox(std::optional<TViewSize> source);
  void ZoomedImageMouseDown(const TViewMouse& mouse);
  // The first steps of a navigator drag: remember the brush modes, end mask editing.
  void BeginNavigatorMove();
  void HandMasksOver();
  bool Busy() const;
  // The view reads the engines' result and size: a run in progress is waited for, and its
  // lease kept in `access`. False when the run does not end in time: nothing is read.
  bool EnginesFree(std::optional<TEngineAccess>& access);
  std::array<bool, kBrushCount> BrushModesOn() const;
  TViewSize FullSize() const { return engines_.ScreenFullSize(); }
  TViewSize ResultSize();

  TEditorState& state_;
  TViewEngines& engines_;
  TViewDisplay& display_;
  TViewHooks hooks_;

  TViewPoint position_;  // imgLomoPhoto's Left and Top in 1:1 zoom
  TViewPoint prior_;     // PriorFullLomoPhotoLeft, PriorFullLomoPhotoTop
  TViewPoint old_pos_;   // the pointer at the previous drag step (screen)
  bool handlers_installed_ = false;
  bool in_reposition_ = false;
  bool miniture_down_ = false;
  bool miniture_area_moved_ = false;
  bool press_zoomed_ = false;  // the last press was made in 1:1 zoom
  bool large_navigator_shown_ = false;
  int fitted_height_ = 0;  // the screen engine's result height the fitted view last set
  std::array<bool, kBrushCount> modes_after_move_{};  // Turn...ModeOnAfterImageMove
};

}  // namespace quintaro
