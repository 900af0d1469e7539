#include <gtest/gtest.h>

#include "editor/preview/view_zoom.h"
#include "editor/preview/cursor_table.h"
#include "fake_view_ports.h"

namespace quintaro {
namespace {

using testing_support::FakeViewDisplay;
using testing_support::FakeViewEngines;
using testing_support::FakeViewHooks;
using Events = std::vector<std::string>;

// A 4000 x 2500 picture with an 800 x 500 result, in a window whose fitted box is 800 x 545
// and whose container is 820 x 565.
class ViewZoom : public testing::Test {
 protected:
  void SetUp() override {
    engines_.SetPicture(full_, {800, 500});
    hooks_.sourceSize = full_;
  }

  TViewMouse Mouse(TViewMouse::TSource source, TViewPoint global, bool left = true) const {
    TViewMouse mouse;
    mouse.source = source;
    mouse.position = global;
    mouse.global = global;
    mouse.left = left;
    return mouse;
  }
  TViewMouse RightMouse() const {
    TViewMouse mouse = Mouse(TViewMouse::TSource::Part, {10, 10}, false);
    mouse.right = true;
    return mouse;
  }
  void ZoomIn() {
    zoom_.actPhotosMagnifyChange();
    ASSERT_TRUE(state_.PhotoZoomedIn);
    hooks_.events.clear();
  }

  const TViewSize full_{4000, 2500};
  TEditorState state_;
  FakeViewEngines engines_;
  FakeViewDisplay display_;
  FakeViewHooks hooks_;
  TViewZoom zoom_{state_, engines_, display_, hooks_.Hooks()};
};

TEST_F(ViewZoom, EnteringShowsTheEnlargedResultAndLeavesTheDetailEngineToTheWorker) {
  zoom_.actPhotosMagnifyChange();
  EXPECT_TRUE(state_.PhotoZoomedIn);
  EXPECT_TRUE(display_.zoomed);
  EXPECT_EQ(display_.enlargedTo, full_);
  EXPECT_EQ(display_.position, (TViewPoint{0, 0}));
  EXPECT_EQ(display_.photoCursor, kGrabUpCursor);
  EXPECT_EQ(display_.label, "100%");
  // The UI thread only asks: the next run prepares the part and renders it on the worker.
  EXPECT_EQ(engines_.detailPreparationsAsked, 1);
  for (const auto& [detail, view] : engines_.asked) EXPECT_FALSE(detail);
  EXPECT_EQ(zoom_.VisiblePart().visibleRect, (Rect{0, 0, 819, 564}));
  EXPECT_EQ(hooks_.events, (Events{"wait", "end brush mode", "hand masks", "refresh 20"}));
  // The navigator button: 150 x 94 plus 4, 40 from the container's right edge.
  EXPECT_EQ(display_.navigatorButtonRect, (TViewRect{626, 40, 780, 138}));
}

TEST_F(ViewZoom, WhileTheFullSizeRawIsPendingTheLabelSays50AndThen100) {
  state_.WaitingForFullSizeRAW = true;
  zoom_.actPhotosMagnifyChange();
  EXPECT_EQ(display_.label, "50%");
  state_.WaitingForFullSizeRAW = false;
  zoom_.RawFullSizeArrived();
  EXPECT_EQ(display_.label, "100%");
  // The fitted view's label is the file's and stays.
  zoom_.actPhotosMagnifyChange();
  const std::string fitted = display_.label;
  zoom_.RawFullSizeArrived();
  EXPECT_EQ(display_.label, fitted);
}

TEST_F(ViewZoom, TheFittedViewIsFittedAgainWhenTheFullSizeRawArrives) {
  // Opened from the half-size development of a 1200 x 800 RAW: shown at its own size.
  hooks_.sourceSize = TViewSize{600, 400};
  zoom_.FitView();
  EXPECT_EQ(engines_.resultHeights.back(), 400);
  EXPECT_EQ(display_.label, "100%");
  hooks_.events.clear();
  // The full size is larger than the box: fitted to its width, and the percentage is of it.
  hooks_.sourceSize = TViewSize{1200, 800};
  zoom_.RawFullSizeArrived();
  EXPECT_EQ(engines_.resultHeights.back(), 533);
  EXPECT_EQ(display_.label, "67%");
  EXPECT_EQ(hooks_.events, (Events{"end brush mode"}));
  // A half size already larger than the box keeps its size on screen (and the brush mode):
  // only the percentage halves.
  hooks_.sourceSize = TViewSize{2000, 1250};
  zoom_.FitView();
  EXPECT_EQ(display_.label, "40%");
  hooks_.events.clear();
  hooks_.sourceSize = full_;
  zoom_.RawFullSizeArrived();
  EXPECT_EQ(engines_.resultHeights.back(), 500);
  EXPECT_EQ(display_.label, "20%");
  EXPECT_TRUE(hooks_.events.empty());
}

TEST_F(ViewZoom, TheToggleDoesNothingWhenItCannotOrMayNot) {
  // A panorama wider but not taller than the box.
  engines_.SetPicture({4000, 500}, {800, 100});
  zoom_.actPhotosMagnifyChange();
  EXPECT_FALSE(state_.PhotoZoomedIn);
  EXPECT_EQ(hooks_.events, (Events{"wait"}));

  engines_.SetPicture(full_, {800, 500});
  hooks_.events.clear();
  hooks_.masksPanel = true;
  zoom_.actPhotosMagnifyChange();
  EXPECT_TRUE(hooks_.events.empty());
  hooks_.masksPanel = false;

  // A run that does not end in time.
  hooks_.runFinishes = false;
  zoom_.actPhotosMagnifyChange();
  EXPECT_FALSE(state_.PhotoZoomedIn);
  EXPECT_EQ(hooks_.events, (Events{"wait"}));
  EXPECT_EQ(engines_.detailPreparationsAsked, 0);

  // Crop mode's frame: no 1:1 under it; from 1:1 the toggle still leaves.
  hooks_.runFinishes = true;
  hooks_.cropFrame = true;
  hooks_.events.clear();
  zoom_.actPhotosMagnifyChange();
  EXPECT_FALSE(state_.PhotoZoomedIn);
  EXPECT_TRUE(hooks_.events.empty());
  hooks_.cropFrame = false;
  zoom_.actPhotosMagnifyChange();
  ASSERT_TRUE(state_.PhotoZoomedIn);
  hooks_.cropFrame = true;
  zoom_.actPhotosMagnifyChange();
  EXPECT_FALSE(state_.PhotoZoomedIn);
}

TEST_F(ViewZoom, OverTheCurvesEditorSpaceStepsTheChannelUnlessAPointIsDragged) {
  hooks_.overCurves = true;
  zoom_.actPhotosMagnifyChange();
  EXPECT_FALSE(state_.PhotoZoomedIn);
  EXPECT_EQ(hooks_.events, (Events{"next channel"}));
  hooks_.pointDragged = true;
  zoom_.actPhotosMagnifyChange();
  EXPECT_TRUE(state_.PhotoZoomedIn);
}

TEST_F(ViewZoom, LeavingRestoresTheFittedViewAtThePicturesSize) {
  ZoomIn();
  zoom_.PictureMouseDown(RightMouse());
  EXPECT_FALSE(state_.PhotoZoomedIn);
  EXPECT_FALSE(display_.zoomed);
  EXPECT_FALSE(zoom_.ZoomedHandlersInstalled());
  // 4000 x 2500 fitted to 800 columns: 500 high, shown at its size: 20 %.
  EXPECT_EQ(engines_.resultHeights, (std::vector<int>{500}));
  EXPECT_EQ(display_.label, "20%");
  EXPECT_EQ(display_.photoCursor, kZoomInCursor);
  EXPECT_TRUE(display_.navigatorButton.Empty());
  EXPECT_EQ(hooks_.events, (Events{"wait", "end brush mode", "refresh 20"}));
}

TEST_F(ViewZoom, AnUnknownSourceSizeStillLeavesToTheFittedView) {
  ZoomIn();
  hooks_.sourceSize.reset();
  zoom_.actPhotosMagnifyChange();
  EXPECT_FALSE(state_.PhotoZoomedIn);
  EXPECT_FALSE(display_.zoomed);
  EXPECT_TRUE(engines_.resultHeights.empty());
  EXPECT_EQ(display_.label, "");
}

TEST_F(ViewZoom, AClickNearTheRightEdgeZoomsWithTheEdge50PixelsInsideAndOutAndInReturnsThere) {
  // The result fills the box's width, 22 rows from its top: (799, 272) is (799, 250).
  TViewMouse click = Mouse(TViewMouse::TSource::Photo, {799, 272});
  zoom_.PictureMouseDown(click);
  zoom_.PictureMouseUp(click);
  zoom_.PictureClick(click);
  ASSERT_TRUE(state_.PhotoZoomedIn);
  const TViewPoint expected{800 - 4000 + 50, -978};
  EXPECT_EQ(display_.position, expected);
  EXPECT_EQ(engines_.detailPreparationsAsked, 1);
  EXPECT_EQ(zoom_.VisiblePart().visibleRect, (Rect{3150, 978, 3969, 1542}));

  // Ctrl-click out: its release is no click of the fitted view.
  TViewMouse ctrlClick = Mouse(TViewMouse::TSource::Part, {100, 100});
  ctrlClick.ctrl = true;
  zoom_.PictureMouseDown(ctrlClick);
  EXPECT_FALSE(state_.PhotoZoomedIn);
  zoom_.PictureMouseUp(ctrlClick);
  zoom_.PictureClick(ctrlClick);
  EXPECT_FALSE(state_.PhotoZoomedIn);

  zoom_.actPhotosMagnifyChange();
  EXPECT_EQ(display_.position, expected);
}

TEST_F(ViewZoom, AClickZoomsOnlyWhenNothingElseTakesIt) {
  const TViewMouse click = Mouse(TViewMouse::TSource::Photo, {400, 272});
  state_.ThreadRunning = true;
  zoom_.PictureClick(click);
  state_.ThreadRunning = false;
  hooks_.nextFilePending = true;
  zoom_.PictureClick(click);
  hooks_.nextFilePending = false;
  hooks_.pickersTake = true;
  zoom_.PictureClick(click);
  hooks_.pickersTake = false;
  hooks_.mouseAdjust = true;
  zoom_.PictureClick(click);
  EXPECT_FALSE(state_.PhotoZoomedIn);
  EXPECT_EQ(hooks_.events, (Events{"picker"}));
}

TEST_F(ViewZoom, ADragPansEachAxisUpToItsOwnEdge) {
  ZoomIn();
  zoom_.PictureMouseDown(Mouse(TViewMouse::TSource::Part, {500, 500}));
  EXPECT_TRUE(zoom_.InReposition());
  EXPECT_TRUE(display_.captured);
  EXPECT_FALSE(display_.partShown);
  EXPECT_EQ(hooks_.events, (Events{"stop refresh"}));

  // Down and to the left: x follows, y is at its edge already.
  zoom_.PictureMouseMove(Mouse(TViewMouse::TSource::Photo, {450, 520}));
  EXPECT_EQ(display_.position, (TViewPoint{-50, 0}));
  EXPECT_EQ(display_.dragCursor, kGrabDownCursor);
  // Far past the right edge: x stops there, y still follows.
  zoom_.PictureMouseMove(Mouse(TViewMouse::TSource::Photo, {-5000, 400}));
  EXPECT_EQ(display_.position, (TViewPoint{820 - 4000, -120}));
  // Nothing moves while a run is in progress.
  state_.ThreadRunning = true;
  zoom_.PictureMouseMove(Mouse(TViewMouse::TSource::Photo, {-5000, 300}));
  EXPECT_EQ(display_.position, (TViewPoint{820 - 4000, -120}));
  state_.ThreadRunning = false;

  zoom_.PictureMouseUp(Mouse(TViewMouse::TSource::Photo, {-5000, 300}));
  EXPECT_FALSE(zoom_.InReposition());
  EXPECT_FALSE(display_.captured);
  EXPECT_FALSE(display_.dragCursor);
  EXPECT_EQ(hooks_.events, (Events{"stop refresh", "hand masks", "refresh 1"}));
  EXPECT_EQ(zoom_.VisiblePart().visibleRect, (Rect{3180, 120, 3999, 684}));
}

TEST_F(ViewZoom, APictureJustLargerThanTheBoxStaysAtTheContainersCorner) {
  engines_.SetPicture({810, 555}, {800, 548});
  ZoomIn();
  zoom_.PictureMouseDown(Mouse(TViewMouse::TSource::Part, {500, 500}));
  zoom_.PictureMouseMove(Mouse(TViewMouse::TSource::Photo, {400, 400}));
  zoom_.MoveImage(TPanAction::Center);
  EXPECT_EQ(display_.position, (TViewPoint{0, 0}));
  const TVisiblePart part = zoom_.VisiblePart();
  EXPECT_EQ(part.visibleRect, (Rect{0, 0, 809, 554}));
  EXPECT_EQ(part.containerWidth, 820);
}

TEST_F(ViewZoom, TheNavigatorDragMapsOntoTheScrollRangeAndRendersAtTheEnd) {
  ZoomIn();
  zoom_.NavigatorButtonEnter();
  EXPECT_EQ(display_.largeNavigatorRect, (TViewRect{480, 40, 780, 228}));
  zoom_.NavigatorMouseDown({150, 94});
  EXPECT_EQ(display_.position, (TViewPoint{-1590, -967}));
  zoom_.NavigatorMouseMove({300, 188});
  EXPECT_EQ(display_.position, (TViewPoint{-3180, -1935}));
  zoom_.NavigatorMouseUp();
  EXPECT_FALSE(zoom_.NavigatorDragging());
  EXPECT_EQ(hooks_.events, (Events{"hand masks", "run inline"}));
  // Leaving the navigator afterwards only hides it.
  zoom_.NavigatorMouseLeave();
  EXPECT_TRUE(display_.largeNavigator.Empty());
  EXPECT_EQ(hooks_.events.size(), 2u);
}

// The navigator reads the screen result: while a run computes it, the hover, the drag and the
// button's refresh wait for the run, and read nothing when it does not end in time.
TEST_F(ViewZoom, TheNavigatorWaitsForARunInProgress) {
  ZoomIn();
  state_.ThreadRunning = true;
  hooks_.runFinishes = false;
  engines_.asked.clear();
  zoom_.NavigatorButtonEnter();
  zoom_.RefreshNavigatorButton();
  zoom_.NavigatorMouseDown({150, 94});
  zoom_.NavigatorMouseMove({300, 188});
  EXPECT_TRUE(engines_.asked.empty());
  EXPECT_TRUE(display_.largeNavigator.Empty());
  zoom_.NavigatorMouseUp();
  hooks_.events.clear();

  hooks_.runFinishes = true;  // the run ends within the wait
  zoom_.NavigatorButtonEnter();
  EXPECT_FALSE(display_.largeNavigator.Empty());
  EXPECT_EQ(hooks_.events, (Events{"wait"}));
}

TEST_F(ViewZoom, AKeypadStepEndsMaskEditingAndTurnsTheBrushModesBackOnInTheirOrder) {
  ZoomIn();
  hooks_.masksPanel = true;
  hooks_.modesOn[static_cast<std::size_t>(Brush::Lighten)] = true;
  hooks_.modesOn[static_cast<std::size_t>(Brush::Darken)] = true;
  zoom_.MoveImage(TPanAction::SE);
  EXPECT_EQ(display_.position, (TViewPoint{-546, -376}));
  // Mask editing ends (the fake drops the modes), then darken comes back before lighten;
  // with a mode on again there is no render now.
  EXPECT_EQ(hooks_.events, (Events{"masks done", "wait", "hand masks", "show masks panel", "brush 1", "brush 0"}));

  hooks_.events.clear();
  hooks_.masksPanel = false;
  hooks_.modesOn = {};
  zoom_.MoveImage(TPanAction::Center);
  EXPECT_EQ(display_.position, (TViewPoint{-1590, -967}));
  EXPECT_EQ(hooks_.events, (Events{"hand masks", "run inline"}));
}

TEST_F(ViewZoom, CtrlShowsTheZoomOutCursorInOneToOne) {
  zoom_.CtrlDown();
  EXPECT_EQ(display_.partCursor, 0);
  ZoomIn();
  zoom_.CtrlDown();
  EXPECT_EQ(display_.partCursor, kZoomOutCursor);
  EXPECT_EQ(display_.photoCursor, kZoomOutCursor);
  zoom_.CtrlUp();
  EXPECT_EQ(display_.partCursor, kGrabUpCursor);
  EXPECT_EQ(display_.photoCursor, kGrabDownCursor);
}

}  // namespace
}  // namespace quintaro
