// The main window's side of the view: the fitted view against 1:1 zoom, the navigator, the
// keypad, the pictures shown in place of the result, and the histogram of the settings
// column. The logic is in editor/preview (TViewZoom, TPictureViews, DrawHistogram); here
// the widgets are made, placed and connected.
//
// Keys: Space runs the zoom action; O, G, Q, Ctrl and the numeric keypad come from the key
// router (main_window_keys.cpp).

#include <QAction>
#include <QMouseEvent>

#include <array>
#include <functional>
#include <thread>

#include "editor/preview/histogram_painter.h"
#include "editor/preview/zoom_source_size.h"
#include "editor/window/main_window.h"
#include "editor/window/main_window_view_display.h"
#include "editor/window/picture_widget.h"
#include "platform/ui_dispatcher.h"

namespace quintaro {

namespace {

// The navigator button's face around its picture.
const QColor kNavigatorButtonFace(63, 63, 63);

// Calls `enter` and `leave` as the mouse enters and leaves the watched widget.
class THoverWatch : public QObject {
 public:
  // The parent owns the watcher. ConnectShowOriginalButton() passes the watched button itself, so
  // the filter goes away together with the widget it is installed on.
  THoverWatch(QObject* parent, std::function<void()> enter, std::function<void()> leave)
      : QObject(parent), enter_(std::move(enter)), leave_(std::move(leave)) {}

 protected:
  // The result is false whatever the event, so the widget still handles its own enter and leave.
  // Both callbacks are called unchecked and must be set.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Enter) enter_();
    if (event->type() == QEvent::Leave) leave_();
    return false;
  }

 private:
  std::function<void()> enter_, leave_;
};

}  // namespace

// --- creation -----------------------------------------------------------------------------

void TfrmMorvanePhotosMain::CreateViews() {
  // The photo, its 1:1 part, the container and the engines used below must exist before this runs:
  // they are dereferenced unchecked.
  act_photos_magnify_change_ = new QAction(this);
  act_photos_magnify_change_->setObjectName(QStringLiteral("actPhotosMagnifyChange"));
  act_photos_magnify_change_->setShortcut(QKeySequence(Qt::Key_Space));  // shown; the key router runs it
  // With the default, window-wide context Qt could run the action beside the key router for the
  // same press, and a second toggle would undo the first.
  act_photos_magnify_change_->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(act_photos_magnify_change_, &QAction::triggered, this, [this] { actPhotosMagnifyChangeExecute(); });

  lomo_photo_part_->SetPlacement(TPictureWidget::TPlacement::TopLeft);
  // Both navigators are children of the container, so the rectangles TWindowViewDisplay later
  // gives them are in container coordinates. They stay hidden until it shows them.
  btn_miniture_ = new TPictureWidget(image_container_);
  btn_miniture_->setObjectName(QStringLiteral("btnMiniture"));
  btn_miniture_->SetBackground(kNavigatorButtonFace);
  btn_miniture_->hide();
  img_miniture_ = new TPictureWidget(image_container_);
  img_miniture_->setObjectName(QStringLiteral("imgMiniture"));
  img_miniture_->hide();
  img_histogram_ = new TPictureWidget(this);
  img_histogram_->setObjectName(QStringLiteral("imgHistogram"));
  img_histogram_->SetPlacement(TPictureWidget::TPlacement::Fill);
  img_histogram_->setGeometry(kHistogramControlLeft, kHistogramControlTop, kHistogramControlWidth,
                              kHistogramControlHeight);
  img_histogram_->setCursor(Qt::PointingHandCursor);
  // Without tracking, Qt reports moves only while a button is held, and HistogramMouseMove() would
  // miss plain hovering.
  img_histogram_->setMouseTracking(true);
  // An empty histogram gives the control a picture from the start. The namespace has to be spelled
  // out, because inside the class the member DrawHistogram() hides the free function of that name.
  img_histogram_->SetPicture(quintaro::DrawHistogram(Histogram{}, false));

  view_engines_ = std::make_unique<TLomoViewEngines>(*engines_.LomoProcessor, *engines_.DetailedPartLomoProcessor,
                                                     *detail_preview_engine_);
  TViewDisplayHost& displayHost = *this;
  view_display_ = std::make_unique<TWindowViewDisplay>(
      TViewDisplayWidgets{*this, *image_container_, *lomo_photo_, *lomo_photo_part_, *btn_miniture_, *img_miniture_,
                          lblZoomPercentage()},
      displayHost);
  // Both view models are handed *view_engines_ and *view_display_, so those two are built first.
  // The callbacks set below use zoom_ and picture_views_ unchecked, which is why they are
  // connected last.
  zoom_ = std::make_unique<TViewZoom>(state_, *view_engines_, *view_display_, ViewHooks());
  picture_views_ = std::make_unique<TPictureViews>(state_, *view_engines_, *view_display_, ViewHooks(),
                                                   tmr_show_burned_outs_delay_);

  using TSource = TViewMouse::TSource;
  // The photo and the 1:1 part share the same four handlers. Positions are relative to the widget
  // that got the event, so the source goes along to tell the two coordinate systems apart.
  for (auto [picture, each] : {std::pair{lomo_photo_, TSource::Photo}, std::pair{lomo_photo_part_, TSource::Part}}) {
    // A copy: lambdas may not capture a structured binding in every compiler we build with.
    const TSource source = each;
    picture->OnMouseDown = [this, source](QMouseEvent* e) { zoom_->PictureMouseDown(ViewMouse(source, e)); };
    picture->OnMouseMove = [this, source](QMouseEvent* e) { zoom_->PictureMouseMove(ViewMouse(source, e)); };
    picture->OnMouseUp = [this, source](QMouseEvent* e) { zoom_->PictureMouseUp(ViewMouse(source, e)); };
    picture->OnClick = [this, source](QMouseEvent* e) { zoom_->PictureClick(ViewMouse(source, e)); };
  }
  btn_miniture_->OnEnter = [this] { zoom_->NavigatorButtonEnter(); };
  const auto at = [](QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    return TViewPoint{p.x(), p.y()};
  };
  img_miniture_->OnMouseDown = [this, at](QMouseEvent* e) { zoom_->NavigatorMouseDown(at(e)); };
  img_miniture_->OnMouseMove = [this, at](QMouseEvent* e) { zoom_->NavigatorMouseMove(at(e)); };
  img_miniture_->OnMouseUp = [this](QMouseEvent*) { zoom_->NavigatorMouseUp(); };
  img_miniture_->OnLeave = [this] { zoom_->NavigatorMouseLeave(); };
  img_histogram_->OnMouseMove = [this, at](QMouseEvent* e) { picture_views_->HistogramMouseMove(at(e).X); };
  img_histogram_->OnLeave = [this] { picture_views_->HistogramMouseLeave(); };
  img_histogram_->OnClick = [this](QMouseEvent*) {
    // The member DrawHistogram() reads the processor's histogram on this thread, so a click is
    // ignored while ThreadRunning is set.
    if (!state_.ThreadRunning) DrawHistogram();
  };
}

// Empties the callbacks, which capture the window, so that later mouse events no longer reach
// zoom_ or picture_views_. Null widgets are skipped.
void TfrmMorvanePhotosMain::DisconnectViews() {
  for (TPictureWidget* picture : {lomo_photo_, lomo_photo_part_, btn_miniture_, img_miniture_, img_histogram_}) {
    if (!picture) continue;
    picture->OnMouseDown = picture->OnMouseMove = picture->OnMouseUp = picture->OnClick = nullptr;
    // These two take no event, so their std::function type differs from the mouse callbacks' and
    // they cannot join the chain above.
    picture->OnEnter = picture->OnLeave = nullptr;
  }
}

// Builds a fresh set for each caller. The lambdas capture just the window and look up its members
// when they run, so the window has to outlive whoever holds the hooks.
TViewHooks TfrmMorvanePhotosMain::ViewHooks() {
  TViewHooks hooks;
  hooks.MouseOverCurves = [this] { return MouseOverCurves(); };
  hooks.CurvePointDragged = [this] { return CurvePointDragged(); };
  hooks.NextCurveChannel = [this] { NextCurveChannel(); };
  hooks.CropFrameShown = [this] { return CropFrameShown(); };
  hooks.MasksPanelVisible = [this] { return MasksPanelVisible(); };
  hooks.MasksAreDone = [this] { actMasksAreDone(); };
  hooks.ShowMasksPanel = [this] { actShowMasksPanel(); };
  hooks.EndBrushMode = [this] { EndBrushMode(); };
  hooks.BrushModesOn = [this] { return BrushModesOn(); };
  hooks.ToggleBrushMode = [this](Brush mode) { ToggleBrushMode(mode); };
  hooks.HandMasksToDetailEngine = [this] { HandMasksToDetailEngine(); };
  hooks.PickerClick = [this](const TViewMouse& mouse) { return PickerClick(mouse); };
  hooks.PickerMouseDown = [this](const TViewMouse& mouse) { return PickerMouseDown(mouse); };
  hooks.PickerMouseMove = [this](const TViewMouse& mouse) { return PickerMouseMove(mouse); };
  hooks.NextFileLoadPending = [this] { return NextFileLoadPending(); };
  hooks.MouseAdjustRunning = [this] { return MouseAdjustRunning(); };
  // preview_ is read at the time of the call: the loop may be created after the hooks, but it must
  // exist before this hook or the next two are run.
  hooks.ScheduleEffectsRefresh = [this](std::chrono::milliseconds interval) {
    preview_->ScheduleEffectsRefresh(interval);
  };
  hooks.StopEffectsRefreshTimer = [this] { preview_->StopEffectsRefreshTimer(); };
  hooks.RunEffectsInline = [this] { preview_->RunEffectsInline(); };
  hooks.TakeEngines = [this] { return TakePreviewEngines(); };
  hooks.ZoomSourceSize = [this] { return ZoomSourceSize(); };
  hooks.DrawHistogram = [this] { DrawHistogram(); };
  hooks.ModesChanged = [this] { ModesChanged(); };
  return hooks;
}

// --- the steps the preview loop and other features call -------------------------------------

void TfrmMorvanePhotosMain::actPhotosMagnifyChangeExecute() {
  // The zoom button and the Space key both end up here through the action. The view switches only
  // after actFinnishEditing() has returned.
  actFinnishEditing();
  zoom_->actPhotosMagnifyChange();
}

// Before CreateViews() has made zoom_, callers get a default TVisiblePart and need no check of
// their own.
TVisiblePart TfrmMorvanePhotosMain::VisiblePart() const { return zoom_ ? zoom_->VisiblePart() : TVisiblePart{}; }

// Takes the histogram from the caller and leaves the control as it is while the photo is zoomed
// in.
void TfrmMorvanePhotosMain::RefreshHistogram(const Histogram& histogram) {
  if (!state_.PhotoZoomedIn) img_histogram_->SetPicture(quintaro::DrawHistogram(histogram, state_.ShowBurnedMode));
}

// Unlike RefreshHistogram(), this fetches the histogram from LomoProcessor itself and draws it in
// the zoomed view too.
void TfrmMorvanePhotosMain::DrawHistogram() {
  // Drawn where it lies: a panel shown over the settings column (the masks panel) stays
  // over it.
  img_histogram_->SetPicture(quintaro::DrawHistogram(UiEngine(*engines_.LomoProcessor).Views().GetHistogram(), state_.ShowBurnedMode));
}

// CreateToolbarButtons() calls this for a button without an action. picture_views_ is looked up on
// hover, so it has to exist by the first enter or leave, not yet when the button is made.
void TfrmMorvanePhotosMain::ConnectShowOriginalButton(QWidget* button) {
  button->installEventFilter(new THoverWatch(
      button, [this] { picture_views_->ShowOriginalImage(); }, [this] { picture_views_->ShowImageWithEffects(); }));
}

std::optional<TEngineAccess> TfrmMorvanePhotosMain::TakePreviewEngines() {
  // This is a filled optional around an empty access, not std::nullopt, so a caller that tests the
  // result goes ahead.
  if (!preview_) return TEngineAccess({});  // no loop yet: nothing runs
  // The second-monitor worker's engine too: the commands set the geometry of all three.
  return TakeEditorEngines(engines_, [this] { return WorkersBusy(); }, SystemClock(), kUiEngineWait.steps);
}

// The size is worked out from the source file and the current crop, not from the preview bitmap on
// screen. An empty optional is passed on as it is.
std::optional<TViewSize> TfrmMorvanePhotosMain::ZoomSourceSize() const {
  return GetZoomSourceSize(ZoomSourceFileName(), UiEngine(*engines_.LomoProcessor).GetGeneralCrop());
}

// TWindowViewDisplay calls this from ShowFitted() and ShowZoomed(), after it has set the photo's
// placement.
void TfrmMorvanePhotosMain::PlaceViews() { PlacePictureArea(); }

const QCursor& TfrmMorvanePhotosMain::ViewCursor(int number) const { return Cursor(number); }

TViewMouse TfrmMorvanePhotosMain::ViewMouse(TViewMouse::TSource source, const QMouseEvent* event) const {
  // toPoint() rounds to the nearest whole point: 10.6 becomes 11.
  const QPoint position = event->position().toPoint();
  const QPoint global = event->globalPosition().toPoint();
  // On a release, buttons() no longer holds the released button, so button() is added. Letting go
  // of the left button alone gives buttons() = none and button() = left, and mouse.left is still
  // true. On a move button() is none, and just the held buttons count.
  const Qt::MouseButtons buttons = event->buttons() | event->button();
  TViewMouse mouse;
  mouse.source = source;
  mouse.position = {position.x(), position.y()};
  mouse.global = {global.x(), global.y()};
  mouse.left = buttons & Qt::LeftButton;
  mouse.right = buttons & Qt::RightButton;
  mouse.ctrl = event->modifiers() & Qt::ControlModifier;
  return mouse;
}

}  // namespace quintaro
