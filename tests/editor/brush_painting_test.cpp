#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "editor/brushes/brush_painting.h"
#include "engine/layer_merge.h"
#include "fake_brush_engine.h"
#include "fake_ui_timer.h"
#include "manual_clock.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/imageops/adjust.h"
#include "test_folders.h"

namespace quintaro {
namespace {

using testing_support::FakeBrushEngine;
using testing_support::FakeTimerTime;
using testing_support::FakeUiTimer;
using testing_support::ManualClock;
using testing_support::TempFolder;

// The painting's owner as the tests see it: the preview run's wait, the runs, the strength
// sliders and the repaints are counted; the picture lies 1:1 with the mask, offset 10.
struct PaintingOwner : TBrushPaintingHost {
  std::optional<TEngineAccess> TakeEngines() override {
    if (!runEnds) return std::nullopt;
    return TEngineAccess({});
  }
  void RunEffectsInline() override {
    ++runs;
    runsWithoutOutput += state->RefreshOutputImage ? 0 : 1;
  }
  int BrushStrength(Brush b) override { return strengths[b]; }
  void SetBrushStrength(Brush b, int v) override {
    strengths[b] = v;
    (*painting)->EndBrushMode();  // what a slider change does: ignored while the command runs
  }
  void ShowPicture(const Bitmap&) override { ++repaints; }
  // The view reads the engines too: a call while a run keeps them is counted.
  TViewRect FittedPictureRect() override {
    viewCallsDuringRun += runEnds ? 0 : 1;
    return {10, 10, 70, 50};
  }
  TViewRect VisiblePartRectInResult() override {
    viewCallsDuringRun += runEnds ? 0 : 1;
    return {50, 30, 65, 45};
  }
  void ShowNavigatorButton(bool) override { viewCallsDuringRun += runEnds ? 0 : 1; }

  TEditorState* state = nullptr;
  std::unique_ptr<TBrushPainting>* painting = nullptr;
  std::map<Brush, int> strengths;
  int runs = 0, runsWithoutOutput = 0, repaints = 0, viewCallsDuringRun = 0;
  bool runEnds = true;  // the preview run in progress ends within the wait
};

struct BrushModesFixture : ::testing::Test {
  BrushModesFixture() : screen(60, 40, folder.path()), detail(30, 20, folder.path()), timer(time) {
    state.sFileName = folder / "pic.jpg";
    owner.state = &state;
    owner.painting = &painting;
    painting = std::make_unique<TBrushPainting>(state, screen, detail, clock, timer, owner);
    painting->Controls().BrushSize = 5;
  }

  void Stroke(std::initializer_list<TViewPoint> points, TBrushButton button = TBrushButton::Left) {
    painting->MouseDown(button, {*points.begin()});
    for (TViewPoint p : points) painting->MouseMove({p});
    painting->MouseUp();
  }

  TempFolder folder;
  TEditorState state;
  FakeBrushEngine screen, detail;
  ManualClock clock;
  FakeTimerTime time;
  FakeUiTimer timer;
  PaintingOwner owner;
  std::map<Brush, int>& strengths = owner.strengths;
  int &runs = owner.runs, &runsWithoutOutput = owner.runsWithoutOutput, &repaints = owner.repaints;
  bool& runEnds = owner.runEnds;
  std::unique_ptr<TBrushPainting> painting;
};

TEST_F(BrushModesFixture, NothingWithoutAPicture) {
  state.sFileName.clear();
  painting->ToggleBrushMode(Brush::Lighten);
  EXPECT_FALSE(painting->IsBrushModeOn());
  EXPECT_EQ(runs, 0);
}

TEST_F(BrushModesFixture, AnotherModeLeavesTheFirstWithItsMaskAndStrength) {
  strengths[Brush::Lighten] = 120;
  painting->ToggleBrushMode(Brush::Lighten);
  ASSERT_EQ(painting->ActiveMode(), Brush::Lighten);
  EXPECT_EQ(painting->Controls().MaskValue, 120);
  EXPECT_EQ(screen.removed, std::vector<Brush>{Brush::Lighten});
  Stroke({{30, 30}});
  // The painted centre shows the layer (the fake's is 250 everywhere) over the result (60
  // there) at the mask value 120.
  EXPECT_EQ(painting->ShownPicture().Row(20)[3 * 20], 149);
  painting->Controls().MaskValue = 77;
  painting->ToggleBrushMode(Brush::Darken);
  EXPECT_EQ(painting->ActiveMode(), Brush::Darken);
  EXPECT_EQ(strengths[Brush::Lighten], 77);
  ASSERT_FALSE(screen.masks_[Brush::Lighten].Empty());
  EXPECT_EQ(screen.masks_[Brush::Lighten].Row(20)[20], 255);  // the stroke, at (30 - 10, 30 - 10)
  EXPECT_TRUE(screen.shown[Brush::Lighten]);
  EXPECT_EQ(painting->Controls().MaskValue, 255);  // darken's strength is 0
  // Leaving without painting hands an all-black mask.
  painting->ToggleBrushMode(Brush::Darken);
  const Bitmap& dark = screen.masks_[Brush::Darken];
  ASSERT_EQ(dark.Width(), 60);
  EXPECT_TRUE(std::all_of(dark.Data(), dark.Data() + dark.SizeBytes(), [](std::uint8_t v) { return v == 0; }));
}

TEST_F(BrushModesFixture, APreviewRunThatDoesNotEndLeavesTheModesAndTheEnginesAsTheyWere) {
  runEnds = false;
  painting->ToggleBrushMode(Brush::Lighten);
  EXPECT_FALSE(painting->IsBrushModeOn());
  EXPECT_TRUE(screen.removed.empty());

  runEnds = true;
  painting->ToggleBrushMode(Brush::Lighten);
  Stroke({{30, 30}});
  const int runsBefore = runs;
  runEnds = false;
  painting->ToggleBrushMode(Brush::Darken);
  EXPECT_EQ(painting->ActiveMode(), Brush::Lighten);
  EXPECT_TRUE(screen.masks_[Brush::Lighten].Empty());  // the stroke is not handed over behind the run's back
  EXPECT_EQ(runs, runsBefore);
}

// A run that starts while a mode is on (a refresh scheduled before it) computes on the
// engines and the view: strokes, the mouse leaving and the preview leave both alone until it
// ends, and the strokes made before and after it reach the mask file.
TEST_F(BrushModesFixture, StrokesAndTheMasksStoreWaitForARunInProgress) {
  for (const bool zoomedIn : {false, true}) {
    SCOPED_TRACE(zoomedIn ? "1:1" : "fitted");
    state.PhotoZoomedIn = zoomedIn;
    screen.heldByRun = detail.heldByRun = [this] { return !runEnds; };
    painting->ToggleBrushMode(Brush::Lighten);
    Stroke({{15, 15}});
    runEnds = false;
    painting->MouseDown(TBrushButton::Left, {{25, 15}});
    painting->MouseMove({{28, 15}});
    painting->MouseUp();
    painting->MouseDown(TBrushButton::Left, {{25, 15}});
    painting->MouseLeave();
    painting->ShowBrushPreview(NoRect());
    painting->StoreMasks(true);
    EXPECT_EQ(screen.callsDuringRun + detail.callsDuringRun + owner.viewCallsDuringRun, 0);
    runEnds = true;
    Stroke({{35, 15}});
    painting->MouseLeave();
    painting->ToggleBrushMode(Brush::Lighten);
    if (zoomedIn) continue;  // the 1:1 mask is folded at its own place; the fitted file shows it
    const Bitmap file = LoadImageFile(screen.BrushFileName(Brush::Lighten));
    EXPECT_EQ(file.Row(5)[3 * 5], 255);    // before the run
    EXPECT_EQ(file.Row(5)[3 * 16], 0);     // held back by it
    EXPECT_EQ(file.Row(5)[3 * 25], 255);   // after it
  }
}

TEST_F(BrushModesFixture, RedEyeFixesTheSlidersAtFull) {
  painting->Controls().Strength = 100;
  painting->ToggleBrushMode(Brush::RedEyesRemoval);
  EXPECT_FALSE(painting->Controls().SlidersEnabled);
  EXPECT_EQ(painting->Controls().Strength, 255);
  EXPECT_EQ(painting->Controls().MaskValue, 255);
  EXPECT_EQ(runsWithoutOutput, 1);  // the effect taken out, not shown
  EXPECT_FALSE(screen.shown[Brush::RedEyesRemoval]);
  painting->ToggleBrushMode(Brush::RedEyesRemoval);
  EXPECT_TRUE(painting->Controls().SlidersEnabled);
  EXPECT_EQ(painting->Controls().Strength, 255);
  EXPECT_EQ(painting->Controls().MaskValue, 255);
  EXPECT_TRUE(screen.shown[Brush::RedEyesRemoval]);
  EXPECT_TRUE(strengths.empty());  // red-eye has no strength slider
}

TEST_F(BrushModesFixture, SaturationWithNothingPaintedDesaturatesEverything) {
  strengths[Brush::Saturation] = 128;
  painting->ToggleBrushMode(Brush::Saturation);
  Bitmap expected = screen.result_;
  AdjustSaturation(expected, -50);  // round(128 / 255 x 100)
  EXPECT_EQ(painting->ShownPicture(), expected);
  // Painted areas keep their colours, as far as the mask value reaches.
  Stroke({{30, 30}});
  Bitmap painted = expected;
  MergeLayers(screen.result_, expected, painting->ScreenMask(), 128, painted);
  EXPECT_EQ(painting->ShownPicture(), painted);
  EXPECT_NE(painting->ShownPicture().Row(20)[3 * 20], expected.Row(20)[3 * 20]);
  EXPECT_EQ(painting->ShownPicture().Row(0)[0], expected.Row(0)[0]);
}

TEST_F(BrushModesFixture, StrokesReachTheMaskFileWhenTheModeIsLeftByAKey) {
  painting->ToggleBrushMode(Brush::Soften);
  Stroke({{20, 20}, {40, 20}});
  painting->ToggleBrushMode(Brush::Darken);  // no mouse leave
  const Bitmap file = LoadImageFile(screen.BrushFileName(Brush::Soften));
  EXPECT_EQ(file.Row(10)[3 * 20], 255);
  EXPECT_EQ(file.Row(10)[3 * 30], 255);
  EXPECT_EQ(file.Row(0)[3 * 59], 0);
}

TEST_F(BrushModesFixture, EraseAndSnapshots) {
  painting->ToggleBrushMode(Brush::Lighten);
  Stroke({{30, 30}});
  const Bitmap painted = painting->ScreenMask();
  EXPECT_EQ(painting->MaskRedo(), painted);
  EXPECT_EQ(painting->MaskUndo().Row(20)[20], 0);
  painting->MouseDown(TBrushButton::Right, {{31, 30}, true});
  painting->MouseMove({{31, 30}, true});  // Ctrl: hard
  painting->MouseUp();
  EXPECT_EQ(painting->ScreenMask().Row(20)[20], 0);
  EXPECT_EQ(painting->MaskUndo(), painted);
}

// The stroke starts where the button went down and follows the mouse however far one move
// jumps (a fast hand, or moves the window system merged): a click lays a dab, one far move
// paints or erases the whole way; an Alt click only picks the reference colour.
TEST_F(BrushModesFixture, AStrokeStartsUnderThePressAndFollowsFastMoves) {
  painting->ToggleBrushMode(Brush::Lighten);
  const auto row15 = [&](int x) { return painting->ScreenMask().Row(15)[x]; };
  painting->MouseDown(TBrushButton::Left, {{20, 25}, false, true});  // Alt
  painting->MouseUp();
  EXPECT_EQ(row15(10), 0);
  painting->MouseDown(TBrushButton::Left, {{20, 25}});
  painting->MouseUp();
  EXPECT_GT(row15(10), 0);
  EXPECT_EQ(row15(30), 0);
  painting->MouseDown(TBrushButton::Left, {{15, 25}});
  painting->MouseMove({{65, 25}});
  painting->MouseUp();
  for (int x = 5; x <= 55; ++x) ASSERT_GT(row15(x), 0) << "painted at " << x;
  painting->MouseDown(TBrushButton::Right, {{15, 25}, true});  // Ctrl: hard
  painting->MouseMove({{65, 25}, true});
  painting->MouseUp();
  for (int x = 5; x <= 55; ++x) ASSERT_EQ(row15(x), 0) << "erased at " << x;
}

TEST_F(BrushModesFixture, TheLastDabsOfAStrokeAreShown) {
  painting->ToggleBrushMode(Brush::Lighten);
  painting->MouseDown(TBrushButton::Left, {{20, 20}});
  painting->MouseMove({{20, 20}});
  const int before = repaints;
  painting->MouseMove({{25, 20}});  // within 50 ms: held back
  EXPECT_EQ(repaints, before);
  time.Advance(kBrushRepaintInterval);
  EXPECT_EQ(repaints, before + 1);
}

TEST_F(BrushModesFixture, OneToOneStrokesFoldIntoTheScreenMaskClipped) {
  state.PhotoZoomedIn = true;
  painting->ToggleBrushMode(Brush::Lighten);
  ASSERT_EQ(painting->DetailMask().Width(), 30);
  Stroke({{15, 10}});
  // The detail mask (30 x 20) scaled into 15 x 15 at (50, 30) and cut at the mask's edge.
  EXPECT_EQ(painting->ScreenMask().Row(37)[57], 255);
  EXPECT_EQ(painting->ScreenMask().Row(20)[20], 0);
  painting->ToggleBrushMode(Brush::Lighten);
  EXPECT_EQ(detail.masks_[Brush::Lighten].Width(), 30);
  EXPECT_TRUE(detail.partOfAssignedWhole[Brush::Lighten]);
  EXPECT_TRUE(detail.shown[Brush::Lighten]);
}

TEST_F(BrushModesFixture, TheOneToOneViewGetsItsPartOfEachMaskWithWhetherTheWholeIsPainted) {
  // Painted far from the visible part (50, 30)-(65, 45): the part handed over is black, and the
  // detail engine learns that the whole mask is painted (the saturation brush then lowers the
  // saturation there too, as the whole picture shows it).
  Bitmap painted(60, 40, PixelFormat::Gray8);
  painted.Row(5)[5] = 255;
  screen.masks_[Brush::Saturation] = painted;
  state.LomoProcessorParams.SaturationBrush = 100;
  painting->HandMasksToDetailEngine();
  ASSERT_EQ(detail.masks_.count(Brush::Saturation), 1u);
  EXPECT_EQ(detail.masks_[Brush::Saturation], Bitmap(10, 10, PixelFormat::Gray8));  // clipped to the mask
  EXPECT_TRUE(detail.partOfAssignedWhole[Brush::Saturation]);
  // A brush at strength 0 is not handed over.
  EXPECT_EQ(detail.masks_.count(Brush::Lighten), 0u);
}

TEST_F(BrushModesFixture, SizeKeysAndWheel) {
  TBrushControls& c = painting->Controls();
  c.BrushSize = 400;
  EXPECT_FALSE(painting->WheelStep(1, false, 1000));
  EXPECT_EQ(c.BrushSize, 401);  // past the slider
  painting->StepBrushSize(5);
  EXPECT_EQ(c.BrushSize, 400);
  c.BrushSize = 7;
  painting->StepBrushSize(-5);
  EXPECT_EQ(c.BrushSize, 5);
  EXPECT_TRUE(painting->WheelStep(-1, false, 1000));
  EXPECT_TRUE(painting->WheelStep(-1, false, 1000));
  EXPECT_TRUE(painting->WheelStep(-1, false, 1000));
  EXPECT_EQ(c.BrushSize, 3);
  c.BrushSize = 300;
  painting->WheelStep(1, false, 600);
  EXPECT_EQ(c.BrushSize, 300);  // half the window's height
  c.Strength = 253;
  painting->WheelStep(1, true, 600);
  EXPECT_EQ(c.Strength, 255);
  EXPECT_TRUE(painting->BrushStrengthChanging);
  c.Strength = 3;
  painting->WheelStep(-1, true, 600);
  EXPECT_EQ(c.Strength, 1);
}

TEST_F(BrushModesFixture, APenStrokeUsesThePressureAndAMouseStrokeDoesNot) {
  bool pen = true;
  double pressure = 0;
  struct PenOwner : TBrushPaintingHost {
    PenOwner(bool& pen, double& pressure) : pen(pen), pressure(pressure) {}
    bool PenInProximity() override { return pen; }
    double PenPressure() override { return pressure; }
    TViewRect FittedPictureRect() override { return {10, 10, 70, 50}; }
    bool& pen;
    double& pressure;
  } penOwner(pen, pressure);
  TBrushPainting withPen(state, screen, detail, clock, timer, penOwner);
  withPen.Controls().BrushSize = 12;
  withPen.ToggleBrushMode(Brush::Lighten);
  withPen.MouseDown(TBrushButton::Left, {{30, 30}, false, false, true});
  withPen.MouseMove({{30, 30}, false, false, true});
  withPen.MouseUp();
  // Radius 3 at no pressure: (20 + 5, 20) stays empty.
  EXPECT_GT(withPen.ScreenMask().Row(20)[22], 0);
  EXPECT_EQ(withPen.ScreenMask().Row(20)[25], 0);
  withPen.MouseDown(TBrushButton::Left, {{40, 30}});
  withPen.MouseMove({{40, 30}});  // the mouse while the pen hovers: the whole radius
  withPen.MouseUp();
  EXPECT_GT(withPen.ScreenMask().Row(20)[38], 0);
}

}  // namespace
}  // namespace quintaro
