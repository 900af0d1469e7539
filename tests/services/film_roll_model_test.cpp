/*
 * Drives the film strip's model without a window: filling, scrolling, selecting, delayed opening,
 * auto-hide and late thumbnails, and then the strip's placement and pop-up rule. Time stands still
 * until a test advances the manual clock, and Tick then reports what came due, so delays are
 * checked to the millisecond. Thumbnails to load come out by two ways: TakeLoads right after a
 * fill, and the load field of Tick after scrolling. The tests play the loader themselves by
 * reporting arrivals with the list's generation number.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "manual_clock.h"
#include "services/film_roll/film_roll_layout.h"
#include "services/film_roll/film_roll_model.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ManualClock;

std::vector<fs::path> Pictures(int count, const std::string& stem = "p") {
  std::vector<fs::path> files;
  for (int i = 0; i < count; ++i) files.push_back("/photos/" + stem + std::to_string(i) + ".jpg");
  return files;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> r;
  for (int i = first; i <= last; ++i) r.push_back(i);
  return r;
}

std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

struct FilmRoll : testing::Test {
  // The clock is declared before the model because the model is constructed with it.
  ManualClock clock;
  TFilmRollModel model{clock};
  // Moves the clock on and runs what came due.
  TFilmRollDue After(std::chrono::milliseconds duration) {
    clock.Advance(duration);
    return model.Tick();
  }
};

TEST_F(FilmRoll, FillingLoadsTheTenOnEachSideOfTheCurrentPictureAndSelectsItWithoutOpening) {
  model.SetViewWidth(1639);
  EXPECT_TRUE(model.Fill(Pictures(50), 30));
  EXPECT_EQ(Sorted(model.TakeLoads()), Range(20, 40));
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(model.State(i), i >= 20 && i <= 40 ? TThumbnailState::tsLoading : TThumbnailState::tsEmpty) << i;
  EXPECT_EQ(model.SelectedIndexes(), std::vector<int>{30});
  // The current picture starts at the view's left edge: with a step of 154 that is 30 * 154 =
  // 4620, below the slider's end at 7700 - 1639 = 6061.
  EXPECT_EQ(model.Position(), 30 * kThumbnailStep);
  EXPECT_EQ(model.SliderMaximum(), 50 * kThumbnailStep - 1639);
  // The program's selection opens nothing; the same list again changes nothing.
  EXPECT_FALSE(After(1s).open);
  // False says the list was not replaced, so no new loads are queued; the selection still moves to
  // 12.
  EXPECT_FALSE(model.Fill(Pictures(50), 12));
  EXPECT_TRUE(model.TakeLoads().empty());
  EXPECT_EQ(model.SelectedIndexes(), std::vector<int>{12});
  EXPECT_FALSE(After(1s).open);
}

TEST_F(FilmRoll, FoldersOfEveryCountFill) {
  struct Case {
    int count, current;
    std::vector<int> loads;
  };
  for (const Case& c : {Case{0, 0, {}}, Case{1, 0, {0}}, Case{5000, 4999, Range(4989, 4999)},
                        Case{5000, 0, Range(0, 10)}}) {
    // Count and current index go into the names so that each case is a new list. Otherwise the
    // second fill with 5000 pictures would count as the same list and queue nothing.
    model.Fill(Pictures(c.count, "n" + std::to_string(c.count) + "c" + std::to_string(c.current)), c.current);
    EXPECT_EQ(Sorted(model.TakeLoads()), c.loads) << c.count;
    EXPECT_EQ(model.SelectedCount(), c.count ? 1 : 0);
  }
  // Clicks and select-all on an empty strip do nothing.
  model.Fill({}, 0);
  model.Click(0, false);
  model.SelectRegion(0, 3, true);
  model.SelectAll();
  EXPECT_EQ(model.SelectedCount(), 0);
  EXPECT_FALSE(After(1s).open);
}

TEST_F(FilmRoll, TheMonitorLoadsEveryVisibleSlotAndOneEachSideHoweverWideTheView) {
  model.SetViewWidth(3600);
  model.Fill(Pictures(100), 0);
  (void)model.TakeLoads();  // 0..10
  for (int i = 0; i <= 10; ++i) model.ThumbnailArrived(model.Generation(), i, true);
  model.ScrollTo(1540);
  EXPECT_TRUE(After(99ms).load.empty());
  // The view shows 10 .. 33 (1540 / 154 .. (1540 + 3599) / 154).
  EXPECT_EQ(model.VisibleRange(), (std::pair{10, 33}));
  // With one slot on each side the range is 9 to 34; 9 and 10 have already arrived, which leaves
  // 11 to 34. The request comes 100 ms after the scroll.
  EXPECT_EQ(Sorted(After(1ms).load), Range(11, 34));
  // Already asked for: not asked again; a failed one is not retried.
  model.ThumbnailArrived(model.Generation(), 34, false);
  // One wheel step moves to 1694, where slots 11 to 34 show. With the neighbours that makes 10 to
  // 35, and only 35 was never asked for.
  model.Wheel(1);
  EXPECT_EQ(model.Position(), 1540 + kThumbnailStep);
  EXPECT_EQ(Sorted(After(100ms).load), Range(35, 35));
  EXPECT_EQ(model.State(34), TThumbnailState::tsFailed);
}

TEST_F(FilmRoll, ScrollingStaysWithinTheStripAndANarrowViewShowsOneSlot) {
  model.SetViewWidth(50);
  model.Fill(Pictures(3), 2);
  (void)model.TakeLoads();
  EXPECT_EQ(model.SliderMaximum(), 3 * kThumbnailStep - 50);
  // From 308 five steps would reach 1078, but the strip ends at 3 * 154 - 50 = 412; nine steps
  // back stop at 0 in the same way.
  model.Wheel(5);
  EXPECT_EQ(model.Position(), model.SliderMaximum());
  model.Wheel(-9);
  EXPECT_EQ(model.Position(), 0);
  EXPECT_EQ(model.VisibleRange(), (std::pair{0, 0}));
  // A view wider than the whole strip: nothing to scroll; what it shows now loads.
  model.SetViewWidth(4000);
  // The strip is 462 wide, so the plain difference would be negative; the maximum stops at 0.
  EXPECT_EQ(model.SliderMaximum(), 0);
  EXPECT_TRUE(model.LoadMonitorPending());
  model.ScrollTo(300);
  EXPECT_EQ(model.Position(), 0);
}

TEST_F(FilmRoll, OnlyASingleSelectionOfTheUserOpensItsPictureOnce500msLater) {
  model.Fill(Pictures(20), 3);
  model.Click(7, false);
  EXPECT_FALSE(After(499ms).open);
  EXPECT_EQ(After(1ms).open, fs::path("/photos/p7.jpg"));
  EXPECT_FALSE(After(1s).open);
  // A second click restarts the delay; a click on the selected picture changes nothing.
  model.Click(8, false);
  clock.Advance(300ms);
  model.Click(9, false);
  // This is 600 ms after the first click but only 300 ms after the second, so nothing opens yet;
  // 200 ms more complete the second click's delay.
  EXPECT_FALSE(After(300ms).open);
  EXPECT_EQ(After(200ms).open, fs::path("/photos/p9.jpg"));
  model.Click(9, false);
  EXPECT_FALSE(After(1s).open);
  // Several selected (Ctrl, or a region) open nothing; the pending open is void.
  model.Click(2, false);
  model.Click(4, true);
  EXPECT_FALSE(After(1s).open);
  // The region is given from right to left and still selects 10 to 12.
  model.SelectRegion(12, 10, false);
  EXPECT_EQ(model.SelectedIndexes(), Range(10, 12));
  EXPECT_FALSE(After(1s).open);
  // Ctrl-clicks down to one picture: that one opens.
  model.Click(10, true);
  model.Click(11, true);
  EXPECT_EQ(model.SelectedIndexes(), std::vector<int>{12});
  EXPECT_EQ(After(500ms).open, fs::path("/photos/p12.jpg"));
  // The last selected picture stays selected.
  model.Click(12, true);
  EXPECT_EQ(model.SelectedIndexes(), std::vector<int>{12});
}

TEST_F(FilmRoll, ASecondPictureSelectedWithCtrlTurnsAutohideOff) {
  model.Fill(Pictures(10), 0);
  model.SetAutohide(true);
  model.Click(1, false);
  EXPECT_TRUE(model.Autohide());
  model.Click(2, true);
  EXPECT_FALSE(model.Autohide());
  // With auto-hide off, the mouse leaving no longer starts the hide delay.
  model.MouseLeft();
  EXPECT_FALSE(After(1s).hide);
}

TEST_F(FilmRoll, SelectAllTogglesAndKeepsTheCurrentPicture) {
  model.Fill(Pictures(6), 4);
  // The returned text is the caption for the next use: once all are selected, it offers to go back
  // to one.
  EXPECT_STREQ(model.SelectAll(), "Select one");
  EXPECT_EQ(model.SelectedCount(), 6);
  EXPECT_STREQ(model.SelectAll(), "Select all");
  EXPECT_EQ(model.SelectedIndexes(), std::vector<int>{4});
  // Several selected without the current one: it becomes the one selected.
  model.Click(1, false);
  model.Click(2, true);
  EXPECT_STREQ(model.SelectAll(), "Select all");
  EXPECT_EQ(model.SelectedIndexes(), std::vector<int>{4});
  EXPECT_EQ(model.SelectedFiles(), std::vector<fs::path>{"/photos/p4.jpg"});
  EXPECT_FALSE(After(1s).open);
}

TEST_F(FilmRoll, AutohideHides50msAfterTheMouseLeftUnlessItCameBack) {
  model.Fill(Pictures(4), 0);
  model.SetAutohide(true);
  model.MouseLeft();
  clock.Advance(30ms);
  // Coming back after 30 ms cancels the pending hide for good; the full second that follows brings
  // none.
  model.MouseEntered();
  EXPECT_FALSE(After(1s).hide);
  model.MouseLeft();
  EXPECT_FALSE(After(49ms).hide);
  EXPECT_TRUE(After(1ms).hide);
  // Hiding uses auto-hide up; it must be set again before the strip hides a second time.
  EXPECT_FALSE(model.Autohide());
  // Without auto-hide the strip stays; an export turns auto-hide and its delay off.
  model.MouseLeft();
  EXPECT_FALSE(After(1s).hide);
  model.SetAutohide(true);
  model.MouseLeft();
  model.ExportStarted();
  EXPECT_FALSE(After(1s).hide);
  EXPECT_FALSE(model.NextDue());
}

TEST_F(FilmRoll, ThumbnailsOfAReplacedListAreDropped) {
  model.Fill(Pictures(30), 0);
  const std::uint64_t old = model.Generation();
  model.Fill(Pictures(30, "other"), 0);
  EXPECT_NE(model.Generation(), old);
  // A thumbnail requested for the old list carries its generation and is refused, so it can't mark
  // slot 3 of the new list as loaded with the wrong picture.
  EXPECT_FALSE(model.ThumbnailArrived(old, 3, true));
  EXPECT_EQ(model.State(3), TThumbnailState::tsLoading);
  EXPECT_TRUE(model.ThumbnailArrived(model.Generation(), 3, true));
  // The list has slots 0 to 29, so index 30 is refused even with the current generation.
  EXPECT_FALSE(model.ThumbnailArrived(model.Generation(), 30, true));
  EXPECT_EQ(model.State(3), TThumbnailState::tsLoaded);
}

TEST(FilmRollLayout, TheStripSitsRightOfTheSettingsColumnOnTheWindowsBottom) {
  // The strip begins at x = 281 and takes the rest of the width: 281 + 1639 = 1920. A window
  // narrower than 281 gives width 0, not a negative one.
  EXPECT_EQ(FilmRollGeometry(1920, 1040), (TFilmRollRect{281, 1040 - kFilmRollHeight, 1639, kFilmRollHeight}));
  EXPECT_EQ(FilmRollGeometry(200, 300).Width, 0);
}

TEST(FilmRollLayout, ThePopUpNeedsTheMouseAtTheBottomEdgeAndNothingElseGoingOn) {
  const TFilmRollPopUpConditions pops{1035, 1040, false, false, false, true, false};
  EXPECT_TRUE(FilmRollPopsUp(pops));
  struct Case {
    const char* what;
    void (*change)(TFilmRollPopUpConditions&);
  };
  // Each case changes one condition of a set that does pop up, so a failure points to that
  // condition alone.
  for (const Case& c : {
           Case{"mouse 10 px above the bottom", [](TFilmRollPopUpConditions& p) { p.mouseY = 1030; }},
           Case{"strip visible", [](TFilmRollPopUpConditions& p) { p.stripVisible = true; }},
           Case{"crop frame", [](TFilmRollPopUpConditions& p) { p.cropFrameShown = true; }},
           Case{"masks panel", [](TFilmRollPopUpConditions& p) { p.masksPanelShown = true; }},
           Case{"another window active", [](TFilmRollPopUpConditions& p) { p.mainWindowActive = false; }},
           Case{"key-held adjustment", [](TFilmRollPopUpConditions& p) { p.mouseAdjustRunning = true; }},
       }) {
    TFilmRollPopUpConditions p = pops;
    c.change(p);
    EXPECT_FALSE(FilmRollPopsUp(p)) << c.what;
  }
  TFilmRollPopUpConditions edge = pops;
  // Together with the case at 1030 this pins the edge: 9 px above the bottom of 1040 pops up, 10
  // px does not.
  edge.mouseY = 1031;
  EXPECT_TRUE(FilmRollPopsUp(edge));
}

}  // namespace
}  // namespace quintaro
