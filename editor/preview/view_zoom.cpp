/*
 * Switches the picture area between the fitted view and 1:1 zoom, and pans the 1:1 view by
 * dragging, by the navigator or by the keypad. One position, the enlarged photo's top-left corner,
 * is shared by all of these: each way of panning computes a new one, hands it to the display and
 * redraws the navigator. Entering takes the position from a remembered one, which a click sets
 * beforehand and leaving sets to the last place seen. Steps that read engine pictures outside the
 * mouse handlers mostly wait for a running preview first, while presses and drags are dropped
 * during one. After a pan the masks go to the detail engine before new effects are requested.
 */
#include "editor/preview/view_zoom.h"

#include "platform/call_if_set.h"

#include <algorithm>
#include <exception>
#include <string>

#include "editor/preview/effects_refresh_scheduler.h"
#include "editor/preview/navigator_picture.h"
#include "editor/preview/cursor_table.h"
#include "platform/log.h"

namespace quintaro {

namespace {

// The test of the hook comes first because calling an empty std::function throws; an unset hook
// therefore counts as "no".
template <typename Hook, typename... Args>
bool Ask(const Hook& hook, Args&&... args) {
  return hook && hook(std::forward<Args>(args)...);
}

bool AnyOf(const std::array<bool, kBrushCount>& modes) {
  return std::any_of(modes.begin(), modes.end(), [](bool on) { return on; });
}

// The brush modes a navigator move turns on again, in this order.
constexpr std::array<Brush, kBrushCount> kModesReenteredAfterMove{
    Brush::Darken, Brush::Soften, Brush::Sharpen, Brush::Saturation, Brush::RedEyesRemoval, Brush::Lighten};

TViewSize SizeOf(const Bitmap& bitmap) { return {bitmap.Width(), bitmap.Height()}; }

}  // namespace

TViewZoom::TViewZoom(TEditorState& state, TViewEngines& engines, TViewDisplay& display, TViewHooks hooks)
    : state_(state), engines_(engines), display_(display), hooks_(std::move(hooks)) {}

bool TViewZoom::Busy() const { return state_.ThreadRunning; }

// With no run in progress, or no hook to wait with, this returns true and leaves `access` empty.
// Otherwise the access goes into the caller's own variable, so it lasts until the end of the
// caller's scope and not just of this call. False means a run is still going and the caller must
// not touch the engines.
bool TViewZoom::EnginesFree(std::optional<TEngineAccess>& access) {
  if (!Busy() || !hooks_.TakeEngines) return true;
  access = hooks_.TakeEngines();
  return access.has_value();
}

std::array<bool, kBrushCount> TViewZoom::BrushModesOn() const {
  return hooks_.BrushModesOn ? hooks_.BrushModesOn() : std::array<bool, kBrushCount>{};
}

TViewSize TViewZoom::ResultSize() { return SizeOf(engines_.Picture(false, TEngineView::WithEffects)); }

// --- the toggle -----------------------------------------------------------------------------

void TViewZoom::actPhotosMagnifyChange() {
  // Over the curves editor the zoom command steps the curve channel instead. While a curve point
  // is being dragged that meaning is off, and the command goes on to the zoom below.
  if (Ask(hooks_.MouseOverCurves) && !Ask(hooks_.CurvePointDragged)) {
    CallIfSet(hooks_.NextCurveChannel);
    return;
  }
  if (Ask(hooks_.MasksPanelVisible)) return;
  // Crop mode's frame stands on the fitted picture: 1:1 under it would show a frame that is
  // not the one a crop stores. Leaving 1:1 stays open to every caller.
  if (!state_.PhotoZoomedIn && Ask(hooks_.CropFrameShown)) return;
  // The engines are read and prepared below: a run in progress is waited for.
  std::optional<TEngineAccess> access;
  // The assignment inside the condition keeps the access alive to the end of the method, so it
  // covers the size check, the switch itself and the scheduling of the refresh.
  if (hooks_.TakeEngines && !(access = hooks_.TakeEngines())) return;
  // Only entering depends on the sizes. A full-size picture of 3000 x 700 in a box of 1200 x 800
  // is refused, since it has to exceed the box on both axes.
  if (!state_.PhotoZoomedIn && !CanZoomIn(FullSize(), display_.FittedBox())) return;
  CallIfSet(hooks_.EndBrushMode);
  // The flag changes before the view does: RefreshNavigatorButton, called while entering, returns
  // at once unless the flag is already set.
  state_.PhotoZoomedIn = !state_.PhotoZoomedIn;
  if (state_.PhotoZoomedIn)
    EnterOneToOne();
  else
    LeaveOneToOne();
  CallIfSet(hooks_.ModesChanged);
  CallIfSet(hooks_.ScheduleEffectsRefresh, kEffectsRefreshInterval);
}

// Unlike the toggle, this has no conditions and always ends in the fitted view, also when it was
// showing already. It requests no effects refresh itself.
void TViewZoom::FitView() {
  CallIfSet(hooks_.EndBrushMode);
  state_.PhotoZoomedIn = false;
  LeaveOneToOne();
  CallIfSet(hooks_.ModesChanged);
}

void TViewZoom::EnterOneToOne() {
  display_.ShowZoomed(engines_.Picture(false, TEngineView::WithEffects), FullSize());
  handlers_installed_ = true;
  display_.SetPhotoCursor(kGrabUpCursor);
  display_.NudgeCursor();
  // The remembered position comes from the click that started the zoom or, for a plain toggle,
  // from the last time 1:1 was left. It must be in place before the navigator button is drawn,
  // because the button's frame is computed from it.
  position_ = prior_;
  display_.SetPhotoPosition(position_);
  RefreshNavigatorButton();
  // The detail engine's preparation and first render are the next run's, on the worker: the
  // enlarged screen result shows until its picture arrives.
  engines_.PrepareDetailOnNextRun();
  CallIfSet(hooks_.HandMasksToDetailEngine);
  miniture_area_moved_ = false;
  display_.SetZoomLabel(OneToOneZoomText(state_.WaitingForFullSizeRAW));
}

void TViewZoom::RawFullSizeArrived() {
  if (state_.PhotoZoomedIn) {
    display_.SetZoomLabel(OneToOneZoomText(state_.WaitingForFullSizeRAW));
    return;
  }
  // The fitted view was sized from the half-size development: a picture that fitted at that
  // size is shown sharper now, and every percentage was twice what it is.
  const std::optional<TViewSize> source = hooks_.ZoomSourceSize ? hooks_.ZoomSourceSize() : std::nullopt;
  const TViewSize box = display_.FittedBox();
  // Brush mode ends only if the fitted height really changes. In a box of 1200 x 900, a half-size
  // 1000 x 500 is shown 500 high and its full 2000 x 1000 is 600 high, so the mode ends; 3000 x
  // 2000 and 6000 x 4000 both give 800, so it stays.
  if (source && FitPictureRect(box.Width, box.Height, source->Width, source->Height).Height() != fitted_height_)
    CallIfSet(hooks_.EndBrushMode);
  FitResultToBox(source);
}

void TViewZoom::LeaveOneToOne() {
  // A drag may still be running here. The capture is released now because PictureMouseUp does
  // nothing once the drag flag is cleared.
  if (in_reposition_ || miniture_down_) display_.CaptureMouse(false);
  in_reposition_ = miniture_down_ = false;
  // Kept so that the next toggle without a click returns to the same part of the picture.
  prior_ = position_;
  display_.ShowFitted();
  FitResultToBox(hooks_.ZoomSourceSize ? hooks_.ZoomSourceSize() : std::nullopt);
  handlers_installed_ = false;
  display_.HideDetailPicture();
  display_.SetPhotoCursor(kZoomInCursor);
  display_.HideNavigatorButton();
  display_.HideLargeNavigator();
  large_navigator_shown_ = false;
}

// Without a known source size the engine's result height stays as it is and the zoom label is
// cleared.
void TViewZoom::FitResultToBox(std::optional<TViewSize> source) {
  const TViewSize box = display_.FittedBox();
  std::string label;
  if (source) {
    const TViewRect fit = FitPictureRect(box.Width, box.Height, source->Width, source->Height);
    if (fit.Height() >= 1) {
      try {
        engines_.SetScreenResultHeight(fit.Height());
        // Recorded only after the engine has accepted the height. If it throws, the old value
        // stays, and RawFullSizeArrived still compares against the height last set.
        fitted_height_ = fit.Height();
      } catch (const std::exception& error) {
        LogLine(std::string("The fitted view's size: ") + error.what());
      }
    }
    // The percentage of the picture as it is shown (a result higher than the box is shrunk).
    const int shownHeight = ShownPictureRect(box.Width, box.Height, fit.Width(), fit.Height(), false).Height();
    // The percentage is relative to the source's height: 800 pixels shown of 4000 give "20%".
    label = FittedZoomText(shownHeight, source->Height);
  }
  display_.SetZoomLabel(label);
}

// --- clicks ---------------------------------------------------------------------------------

void TViewZoom::PictureClick(const TViewMouse& mouse) {
  // The pickers come before every other test, so they can take a click in 1:1 zoom as well as in
  // the fitted view.
  if (Ask(hooks_.PickerClick, mouse)) return;
  // A click whose press zoomed out (Ctrl) is not a click of the fitted view.
  if (state_.PhotoZoomedIn || press_zoomed_) return;
  if (mouse.source != TViewMouse::TSource::Photo || !mouse.left) return;
  if (Ask(hooks_.NextFileLoadPending) || Busy()) return;
  ZoomAtClickPoint(mouse.position);
}

void TViewZoom::ZoomAtClickPoint(TViewPoint controlPoint) {
  if (Ask(hooks_.MouseAdjustRunning)) return;
  const TViewSize box = display_.FittedBox();
  const TViewSize result = ResultSize();
  if (result.Empty()) return;
  const TViewPointF click = ImagePointFromControlPoint(controlPoint, box.Width, box.Height, result.Width, result.Height);
  // Measured with `enlarge` on, because the click point was computed for a picture scaled to fill
  // the box; both must use the same scale.
  const TViewRect shown = ShownPictureRect(box.Width, box.Height, result.Width, result.Height, true);
  // This is how the click reaches the 1:1 view: EnterOneToOne copies the value into the current
  // position, so it has to be set before the toggle.
  prior_ = ZoomAtClickPosition(click, {shown.Width(), shown.Height()}, FullSize(), box);
  actPhotosMagnifyChange();
}

// --- the mouse in 1:1 zoom --------------------------------------------------------------------

void TViewZoom::PictureMouseDown(const TViewMouse& mouse) {
  // Noted before the press is acted on. A Ctrl press may leave 1:1 at once, and PictureClick would
  // then see the fitted view and zoom straight back in.
  press_zoomed_ = state_.PhotoZoomedIn;
  if (handlers_installed_) {
    ZoomedImageMouseDown(mouse);
    return;
  }
  // The detail picture's own handler, while the zoomed ones are not in place.
  if (mouse.source != TViewMouse::TSource::Part) return;
  if (mouse.ctrl || mouse.right) {
    actPhotosMagnifyChange();
    return;
  }
  display_.HideDetailPicture();
  ZoomedImageMouseDown(mouse);
}

void TViewZoom::ZoomedImageMouseDown(const TViewMouse& mouse) {
  if (Ask(hooks_.PickerMouseDown, mouse)) return;
  if (Ask(hooks_.NextFileLoadPending) || Busy()) return;
  if (mouse.ctrl || mouse.right) {
    actPhotosMagnifyChange();
    return;
  }
  // A preview run would make PictureMouseMove ignore the pointer, so the pending refresh is
  // stopped for the drag; releasing the button schedules a new one.
  CallIfSet(hooks_.StopEffectsRefreshTimer);
  display_.ShowZoomed(engines_.Picture(false, TEngineView::WithEffects), FullSize());
  display_.SetPhotoPosition(position_);
  display_.HideDetailPicture();
  in_reposition_ = true;
  display_.CaptureMouse(true);
  // Screen coordinates are used because the photo itself moves during the drag, which would shift
  // coordinates measured inside it.
  old_pos_ = mouse.global;
}

void TViewZoom::PictureMouseMove(const TViewMouse& mouse) {
  if (!handlers_installed_) return;
  if (Ask(hooks_.PickerMouseMove, mouse)) return;
  // A move skipped during a run leaves the old pointer position alone, so the next accepted move
  // makes up the whole distance.
  if (!in_reposition_ || Busy()) return;
  display_.SetDragCursor(kGrabDownCursor);
  const TViewPoint moved{position_.X + mouse.global.X - old_pos_.X, position_.Y + mouse.global.Y - old_pos_.Y};
  // Each axis stops at its own edge; the other still follows the pointer.
  position_ = ClampPanPosition(moved, FullSize(), display_.ContainerSize());
  display_.SetPhotoPosition(position_);
  RefreshNavigatorButton();
  // Updated even when the edge stopped the picture, so it follows again as soon as the pointer
  // turns back. At Left 0, 40 pixels to the right change nothing, and 10 pixels back then give
  // -10.
  old_pos_ = mouse.global;
}

void TViewZoom::PictureMouseUp(const TViewMouse&) {
  if (!handlers_installed_ || !in_reposition_) return;
  display_.SetDragCursor(std::nullopt);
  display_.CaptureMouse(false);
  in_reposition_ = false;
  display_.HideDetailPicture();
  display_.RepaintPhoto();
  RefreshNavigatorButton();
  // The visible part has changed, so its masks are handed over before the refresh that will render
  // it is scheduled.
  HandMasksOver();
  CallIfSet(hooks_.ScheduleEffectsRefresh, kEffectsRefreshSoonInterval);
}

void TViewZoom::CtrlDown() {
  if (!state_.PhotoZoomedIn) return;
  display_.SetPartCursor(kZoomOutCursor);
  display_.NudgeCursor();
  display_.SetPhotoCursor(kZoomOutCursor);
}

void TViewZoom::CtrlUp() {
  // Done before the zoom test, so the detail picture's cursor is restored even if 1:1 was left
  // while Ctrl was held.
  display_.SetPartCursor(kGrabUpCursor);
  display_.NudgeCursor();
  if (!state_.PhotoZoomedIn) return;
  display_.SetPhotoCursor(kGrabDownCursor);
  display_.NudgeCursor();
}

void TViewZoom::HandMasksOver() {
  // The detail engine takes the masks: a run that uses it is waited for first.
  std::optional<TEngineAccess> access;
  if (!EnginesFree(access)) return;
  CallIfSet(hooks_.HandMasksToDetailEngine);
}

// --- the navigator --------------------------------------------------------------------------

void TViewZoom::RefreshNavigatorButton() {
  if (!state_.PhotoZoomedIn) return;
  std::optional<TEngineAccess> access;
  if (!EnginesFree(access)) return;
  const Bitmap& result = engines_.Picture(false, TEngineView::WithEffects);
  const TViewSize container = display_.ContainerSize();
  const TViewSize size = NavigatorSize(SizeOf(result), kNavigatorButtonSide);
  const Bitmap glyph = NavigatorPicture(result, size, position_, FullSize(), container);
  // An empty navigator picture takes the button away, so no outdated frame stays on screen.
  if (glyph.Empty()) {
    display_.HideNavigatorButton();
    return;
  }
  const int w = size.Width + kNavigatorButtonPadding, h = size.Height + kNavigatorButtonPadding;
  const int left = container.Width - w - kNavigatorRightGap;
  display_.ShowNavigatorButton(glyph, {left, kNavigatorTop, left + w, kNavigatorTop + h});
}

void TViewZoom::ShowMiniature() {
  std::optional<TEngineAccess> access;
  if (!EnginesFree(access)) return;
  const Bitmap& result = engines_.Picture(false, TEngineView::WithEffects);
  const TViewSize container = display_.ContainerSize();
  const TViewSize size = NavigatorSize(SizeOf(result), kLargeNavigatorSide);
  const Bitmap picture = NavigatorPicture(result, size, position_, FullSize(), container);
  if (picture.Empty()) return;
  const int left = container.Width - size.Width - kNavigatorRightGap;
  display_.ShowLargeNavigator(picture, {left, kNavigatorTop, left + size.Width, kNavigatorTop + size.Height});
  // Set only once the navigator is really shown; after an early return NavigatorMouseMove will try
  // again.
  large_navigator_shown_ = true;
}

void TViewZoom::NavigatorButtonEnter() {
  if (state_.PhotoZoomedIn) ShowMiniature();
}

void TViewZoom::BeginNavigatorMove() {
  // Recorded before MasksAreDone is called, so EndNavigatorMove knows which modes to turn on
  // again.
  modes_after_move_ = BrushModesOn();
  miniture_down_ = true;
  if (Ask(hooks_.MasksPanelVisible)) {
    CallIfSet(hooks_.MasksAreDone);
    if (hooks_.TakeEngines) hooks_.TakeEngines();
  }
  display_.HideDetailPicture();
}

void TViewZoom::NavigatorMouseDown(TViewPoint position) {
  if (!state_.PhotoZoomedIn) return;
  BeginNavigatorMove();
  NavigatorMouseMove(position);
}

void TViewZoom::NavigatorMouseMove(TViewPoint position) {
  if (!miniture_down_) return;
  miniture_area_moved_ = AnyOf(BrushModesOn()) || AnyOf(modes_after_move_);
  std::optional<TEngineAccess> access;
  if (!EnginesFree(access)) return;
  if (!large_navigator_shown_) ShowMiniature();
  const TViewSize picture = SizeOf(engines_.Picture(false, TEngineView::WithEffects));
  const TViewSize control = NavigatorSize(picture, kLargeNavigatorSide);
  const TViewSize shown = NavigatorShownSize(control, picture);
  const TViewSize full = FullSize(), container = display_.ContainerSize();
  // The mouse maps linearly onto the pan range. With 300 pixels shown, a picture 6000 wide and a
  // container of 1200, the range is 0 to -4800, and the mouse at 150 gives -2400.
  position_ = {NavigatorAxisPosition(position.X, shown.Width, full.Width, container.Width),
               NavigatorAxisPosition(position.Y, shown.Height, full.Height, container.Height)};
  display_.SetPhotoPosition(position_);
  // Drawn again after the position changed, so the frame on the navigator follows the mouse.
  ShowMiniature();
}

void TViewZoom::NavigatorMouseUp() {
  if (miniture_down_) EndNavigatorMove();
}

void TViewZoom::NavigatorMouseLeave() {
  display_.HideLargeNavigator();
  large_navigator_shown_ = false;
  // Leaving the navigator with the button down ends the move. The cleared flag then makes a later
  // NavigatorMouseUp do nothing, so the ending steps run once.
  if (miniture_down_) EndNavigatorMove();
}

void TViewZoom::EndNavigatorMove() {
  in_reposition_ = false;
  miniture_down_ = false;
  display_.HideDetailPicture();
  display_.RepaintPhoto();
  HandMasksOver();
  if (AnyOf(modes_after_move_)) {
    CallIfSet(hooks_.ShowMasksPanel);
    // The flags are indexed by the brush's enum value. The hook toggles, so only modes recorded as
    // on are passed to it, each of them once.
    for (Brush mode : kModesReenteredAfterMove)
      if (modes_after_move_[static_cast<std::size_t>(mode)]) CallIfSet(hooks_.ToggleBrushMode, mode);
  }
  // The detail view at once (a refresh instead while a run is in progress).
  if (!AnyOf(BrushModesOn())) CallIfSet(hooks_.RunEffectsInline);
  RefreshNavigatorButton();
}

// A keypad pan runs through the same start and end as a navigator drag, so masks and brush modes
// are treated alike. A step is two thirds of the container in whole numbers: 1200 gives 800, and
// 1000 gives 666.
void TViewZoom::MoveImage(TPanAction action) {
  if (!state_.PhotoZoomedIn) return;
  BeginNavigatorMove();
  display_.HideLargeNavigator();
  large_navigator_shown_ = false;
  position_ = KeypadPanPosition(action, position_, display_.ContainerSize(), FullSize());
  display_.SetPhotoPosition(position_);
  RefreshNavigatorButton();
  EndNavigatorMove();
}

// --- geometry -------------------------------------------------------------------------------

TViewRect TViewZoom::VisiblePartRect() const {
  // The namespace is needed because the method's own name hides the free function. Position
  // (-2400, -1600) with a container of 1200 x 800 gives 2400 to 3600 across and 1600 to 2400 down.
  return quintaro::VisiblePartRect(position_, display_.ContainerSize(), FullSize());
}

TViewRect TViewZoom::VisiblePartRectInResult() const {
  const Bitmap& result = engines_.Picture(false, TEngineView::WithEffects);
  // For a result of 1200 x 800 from 6000 x 4000 each side shrinks to a fifth, so 2400 to 3600
  // across becomes 480 to 720.
  return quintaro::VisiblePartRectInResult(VisiblePartRect(), SizeOf(result), FullSize());
}

TVisiblePart TViewZoom::VisiblePart() const {
  TVisiblePart part;
  const TViewSize container = display_.ContainerSize();
  // The detail picture always covers the container from (0, 0).
  part.visibleRect = part.placedVisibleRect = InclusiveRect(VisiblePartRect());
  part.containerWidth = container.Width;
  part.containerHeight = container.Height;
  return part;
}

}  // namespace quintaro
