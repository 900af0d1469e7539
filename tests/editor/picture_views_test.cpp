/*
 * These tests drive TPictureViews through key, button and histogram calls and check which engine
 * view ends up on screen. The fake engines hand out tagged one-pixel pictures, so the tag read
 * back from the fake display names both the view and the engine it came from. The tests set
 * conditions directly in the shared editor state and the fake hooks, and advance the fake time by
 * hand to decide whether a Q press was short or long.
 */
#include <gtest/gtest.h>

#include "editor/preview/picture_views.h"
#include "fake_ui_timer.h"
#include "fake_view_ports.h"

namespace quintaro {
namespace {

using namespace std::chrono_literals;
using testing_support::FakeTimerTime;
using testing_support::FakeUiTimer;
using testing_support::FakeViewDisplay;
using testing_support::FakeViewEngines;
using testing_support::FakeViewHooks;

// Each engine view is a 1 x 1 picture whose blue byte tells which it is, the detail
// engine's from 100 on.
Bitmap Tagged(int tag) {
  Bitmap picture(1, 1);
  // Byte 0 of a pixel is blue. The cast keeps only eight bits, so tags must stay below 256 to be
  // told apart.
  picture.Row(0)[0] = static_cast<std::uint8_t>(tag);
  return picture;
}
// -1 means that no picture has reached that display, which keeps it distinct from tag 0, a real
// view.
int TagOf(const Bitmap& picture) { return picture.Empty() ? -1 : picture.Row(0)[0]; }

class PictureViews : public testing::Test {
 protected:
  void SetUp() override {
    // Relies on the enum values running without gaps from 0 up to WhiteMarked; a view placed after
    // it would get no tagged picture here.
    for (int v = 0; v <= static_cast<int>(TEngineView::WhiteMarked); ++v) {
      engines_.Set(false, static_cast<TEngineView>(v), Tagged(v));
      engines_.Set(true, static_cast<TEngineView>(v), Tagged(100 + v));
    }
  }
  int Photo() const { return TagOf(display_.photo); }
  int Part() const { return TagOf(display_.part); }
  static int Tag(TEngineView view) { return static_cast<int>(view); }

  TEditorState state_;
  FakeViewEngines engines_;
  FakeViewDisplay display_;
  FakeViewHooks hooks_;
  FakeTimerTime time_;
  // Members are built in declaration order, so the time must come before the timer, and views_
  // last, after everything it is given.
  FakeUiTimer delay_{time_};
  TPictureViews views_{state_, engines_, display_, hooks_.Hooks(), delay_};
};

TEST_F(PictureViews, AQTapStaysOnThroughLaterRunsAndASecondTapEndsIt) {
  views_.QKeyDown();
  EXPECT_TRUE(state_.ShowBurnedMode);
  EXPECT_EQ(Photo(), Tag(TEngineView::BlackAndWhitePixelsMarked));
  time_.Advance(200ms);
  views_.QKeyUp();
  EXPECT_TRUE(state_.ShowBurnedMode);  // shorter than 500 ms
  time_.Advance(2000ms);
  views_.QKeyDown();  // already on: nothing
  views_.QKeyUp();
  EXPECT_FALSE(state_.ShowBurnedMode);
  EXPECT_EQ(Photo(), Tag(TEngineView::WithEffects));
  // Two presses and two releases leave just two histogram events.
  EXPECT_EQ(hooks_.events, (std::vector<std::string>{"histogram", "histogram"}));
}

TEST_F(PictureViews, HoldingQShowsTheClippedPixelsOnlyWhileHeld) {
  views_.QKeyDown();
  // Exactly 500 ms already counts as holding, so the release ends the view; the 200 ms tap above
  // leaves it on.
  time_.Advance(500ms);
  views_.QKeyUp();
  EXPECT_FALSE(state_.ShowBurnedMode);
  EXPECT_EQ(Photo(), Tag(TEngineView::WithEffects));
}

TEST_F(PictureViews, OOrGReleasedEndsTheClippedView) {
  views_.QKeyDown();
  // Released after 0 ms, this is a tap, so the clipped view is still on when G goes down.
  views_.QKeyUp();
  views_.GKeyDown();
  EXPECT_EQ(Photo(), Tag(TEngineView::InBlackAndWhite));
  views_.OOrGKeyUp();
  EXPECT_FALSE(state_.ShowBurnedMode);
  EXPECT_EQ(Photo(), Tag(TEngineView::WithEffects));
}

TEST_F(PictureViews, InOneToOneTheDetailEnginesPicturesShowInTheDetailView) {
  state_.PhotoZoomedIn = true;
  views_.OKeyDown();
  EXPECT_EQ(Part(), 100 + Tag(TEngineView::BeforeEffects));
  views_.QKeyDown();
  EXPECT_EQ(Part(), 100 + Tag(TEngineView::BlackAndWhitePixelsMarked));
  // Nothing was sent to the main photo display, so it still reads -1.
  EXPECT_EQ(Photo(), -1);
}

TEST_F(PictureViews, NoEnginePictureIsReadDuringARunOrOverTheMasksPanel) {
  state_.ThreadRunning = true;
  views_.ShowOriginalImage();
  views_.OKeyDown();
  views_.QKeyDown();
  views_.HistogramMouseMove(10);
  views_.HistogramMouseLeave();
  // Each condition is cleared before the next is set, so each has to block the views by itself.
  // The single check of asked at the end covers them all.
  state_.ThreadRunning = false;
  hooks_.masksPanel = true;
  views_.GKeyDown();
  views_.QKeyDown();
  hooks_.masksPanel = false;
  hooks_.overCurves = true;
  views_.GKeyDown();
  EXPECT_TRUE(engines_.asked.empty());
  EXPECT_FALSE(state_.ShowBurnedMode);
}

// Crop mode shows the unedited picture under its frame: the show-original button, the view
// keys and the histogram's zones leave it there, before and after.
TEST_F(PictureViews, NothingReplacesCropModesPicture) {
  hooks_.cropFrame = true;
  views_.ShowOriginalImage();
  views_.ShowImageWithEffects();
  views_.OKeyDown();
  views_.GKeyDown();
  views_.OOrGKeyUp();
  views_.QKeyDown();
  views_.QKeyUp();
  views_.HistogramMouseMove(100);
  views_.HistogramMouseLeave();
  EXPECT_EQ(Photo(), -1);
  EXPECT_TRUE(engines_.asked.empty());
  EXPECT_FALSE(state_.ShowBurnedMode);
}

TEST_F(PictureViews, TheHistogramShowsEachZoneOnceAndTheResultWhenLeft) {
  // 31 and 32 lie on either side of a zone border: 31 still gives the black view, 32 the deep
  // shadows.
  views_.HistogramMouseMove(31);
  EXPECT_EQ(Photo(), Tag(TEngineView::BlackMarked));
  views_.HistogramMouseMove(32);
  EXPECT_EQ(Photo(), Tag(TEngineView::DeepShadowsMarked));
  views_.HistogramMouseMove(50);  // the same zone: no new marked copy
  views_.HistogramMouseMove(200);
  EXPECT_EQ(Photo(), Tag(TEngineView::WhiteMarked));
  // Four moves made three requests, as 50 falls in the zone already shown since 32.
  EXPECT_EQ(engines_.asked.size(), 3u);
  views_.HistogramMouseLeave();
  EXPECT_EQ(Photo(), Tag(TEngineView::WithEffects));
  // A mouse adjust in progress: no zone views.
  hooks_.mouseAdjust = true;
  // Leaving has put the result back, so a zone view shown here would change the tag.
  views_.HistogramMouseMove(100);
  EXPECT_EQ(Photo(), Tag(TEngineView::WithEffects));
}

TEST_F(PictureViews, TheOriginalShowsWhileTheButtonIsHovered) {
  views_.ShowOriginalImage();
  EXPECT_EQ(Photo(), Tag(TEngineView::BeforeEffects));
  views_.ShowImageWithEffects();
  EXPECT_EQ(Photo(), Tag(TEngineView::WithEffects));
}

}  // namespace
}  // namespace quintaro
