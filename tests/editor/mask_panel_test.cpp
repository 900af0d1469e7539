/*
 * Checks the mask panel's commands, keys and delays on a real TBrushPainting, with fake engines,
 * timers and a clock around it. The fixture builds the painting first and then the panel on top of
 * it; both work on the same state and the same two engines. A test enters a brush mode, paints
 * with Stroke, then drives the panel as the window would. Results are read from the painting's
 * masks, from what the panel told its owner, and from the mask file on disk. Timers move only when
 * a test advances the shared time, so the delays are exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/brushes/mask_panel.h"
#include "fake_brush_engine.h"
#include "fake_ui_timer.h"
#include "manual_clock.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/numeric.h"
#include "test_folders.h"

namespace quintaro {
namespace {

using testing_support::FakeBrushEngine;
using testing_support::FakeTimerTime;
using testing_support::FakeUiTimer;
using testing_support::ManualClock;
using testing_support::TempFolder;
using std::chrono::milliseconds;

// An empty bitmap has to fail here: all_of over no bytes is true, so without the first test a
// missing mask would pass for a correctly filled one.
bool AllEqual(const Bitmap& b, std::uint8_t v) {
  return !b.Empty() && std::all_of(b.Data(), b.Data() + b.SizeBytes(), [v](std::uint8_t x) { return x == v; });
}

struct MaskPanelFixture : ::testing::Test {
  MaskPanelFixture()
      : screen(60, 40, folder.path()),
        detail(30, 20, folder.path()),
        repaint(time),
        showDelay(time),
        toggleDelay(time),
        blurDelay(time) {
    // Set before the painting is built. The mask files of these tests belong to this picture, and
    // the temporary folder keeps each test's files apart.
    state.sFileName = folder / "pic.jpg";
    painting = std::make_unique<TBrushPainting>(state, screen, detail, clock, repaint, paintingOwner);
    painting->Controls().BrushSize = 5;
    panel = std::make_unique<TMaskPanel>(state, *painting, screen, detail, showDelay, toggleDelay, blurDelay, owner);
  }

  // The painting's owner: the picture 1:1 with the screen mask, offset 10.
  struct PaintingOwner : TBrushPaintingHost {
    // Returning nullopt plays a preview run that did not end in time, so the caller gets no
    // engines. Tests choose the outcome through runEnds.
    std::optional<TEngineAccess> TakeEngines() override {
      if (!runEnds) return std::nullopt;
      return TEngineAccess({});
    }
    bool runEnds = true;  // a preview run in progress ends within the wait
    // The rectangle is 60 x 40, the size of the screen mask, so only the offset counts: a stroke
    // at (30, 30) lands on mask pixel (20, 20), the one the tests read back.
    TViewRect FittedPictureRect() override { return {10, 10, 70, 50}; }
    // The part seen in 1:1, 30 x 20 like the detail mask. Detail pixel (x, y) lies over screen
    // pixel (x + 20, y + 10), so (15, 10) corresponds to (35, 20).
    TViewRect VisiblePartRectInResult() override { return {20, 10, 50, 30}; }
  };
  // The panel's owner: what it shows and keeps.
  struct PanelOwner : TMaskPanelHost {
    void PanelShown(bool shown) override { panelShown = shown; }
    void ShowOverlay(const Bitmap& picture) override { overlay = picture; }
    void HideOverlay() override { overlay = Bitmap(); }
    void StoreSwitch(std::string_view name, bool on) override { stored.emplace_back(name, on); }
    bool panelShown = false;
    Bitmap overlay;
    std::vector<std::pair<std::string, bool>> stored;
  };

  // Down, move and up at one point make a complete stroke. A brush mode must be on first, and the
  // point is in view coordinates, not mask coordinates.
  void Stroke(TViewPoint at) {
    painting->MouseDown(TBrushButton::Left, {at});
    painting->MouseMove({at});
    painting->MouseUp();
  }
  // Reads the Lighten mask back from disk, which proves a command stored it. The loaded picture
  // has three bytes a pixel, so column x is at 3 * x, while the mask in memory has one byte a
  // pixel.
  Bitmap MaskFile() { return LoadImageFile(screen.BrushFileName(Brush::Lighten)); }

  // Declaration order matters: the folder comes first because the engines take its path when they
  // are constructed. Destruction runs backwards, so the panel goes first, then the painting, and
  // only then the owners, timers and engines they use.
  TempFolder folder;
  TEditorState state;
  FakeBrushEngine screen, detail;
  ManualClock clock;
  FakeTimerTime time;
  FakeUiTimer repaint, showDelay, toggleDelay, blurDelay;
  PaintingOwner paintingOwner;
  PanelOwner owner;
  // These three are short names for the owner's fields, so they must be declared after owner.
  bool& panelShown = owner.panelShown;
  Bitmap& overlay = owner.overlay;
  std::vector<std::pair<std::string, bool>>& stored = owner.stored;
  std::unique_ptr<TBrushPainting> painting;
  std::unique_ptr<TMaskPanel> panel;
};

TEST(PastedMask, BecomesGreyOfTheMasksSizeAndIgnoresAlpha) {
  Bitmap clip(100, 100);
  Fill(clip, {10, 200, 30});
  // Alpha 0 would make the clip fully transparent. The mask must still get the grey of its colour.
  clip.EnsureAlpha(0);
  const Bitmap mask = PastedMask(clip, 600, 400);
  ASSERT_EQ(mask.Width(), 600);
  ASSERT_EQ(mask.Height(), 400);
  EXPECT_TRUE(mask.IsGray());
  EXPECT_FALSE(mask.HasAlpha());
  EXPECT_TRUE(AllEqual(mask, GreyOf(10, 200, 30)));
  EXPECT_TRUE(PastedMask(Bitmap(), 600, 400).Empty());  // no picture on the clipboard
}

TEST_F(MaskPanelFixture, CommandsChangeAndStoreTheMaskOnlyWithAMode) {
  // No mode is on yet, so these commands have no mask to work on and there is nothing to copy.
  panel->InvertMask();
  panel->PasteMask(Bitmap(8, 8));
  EXPECT_FALSE(panel->MaskToCopy());
  painting->ToggleBrushMode(Brush::Lighten);
  panel->InvertMask();
  // A new mask is all 0, so inverting it gives 255 everywhere.
  EXPECT_TRUE(AllEqual(painting->ScreenMask(), 255));
  EXPECT_EQ(MaskFile().Row(5)[3 * 5], 255);  // stored at once

  Bitmap grey(100, 100, PixelFormat::Gray8);
  Fill(grey, {90, 90, 90});
  panel->PasteMask(grey);
  EXPECT_EQ(painting->ScreenMask().Width(), 60);
  EXPECT_TRUE(AllEqual(painting->ScreenMask(), 90));
  // The last pixel of the 60 x 40 mask, (59, 39): the 100 x 100 clip was fitted to the whole mask,
  // not just to a part of it.
  EXPECT_EQ(MaskFile().Row(39)[3 * 59], 90);
  ASSERT_TRUE(panel->MaskToCopy());
  EXPECT_EQ(*panel->MaskToCopy(), painting->ScreenMask());
}

TEST_F(MaskPanelFixture, ClearWithHighlightsLeavesDarkPaintedAreasPartlyMasked) {
  Fill(screen.result_, {52, 52, 52});  // brightness 20 of 99
  painting->ToggleBrushMode(Brush::Lighten);
  Stroke({30, 30});
  ASSERT_EQ(painting->ScreenMask().Row(20)[20], 255);
  panel->SelectTone(TToneRange::Highlights);
  panel->ClearMask();
  // The clear removes only part of the mask, since the picture is dark here and the range is
  // Highlights: 204 is four fifths of 255, left at brightness 20. The unpainted corner stays 0.
  EXPECT_EQ(painting->ScreenMask().Row(20)[20], 204);
  EXPECT_EQ(painting->ScreenMask().Row(0)[0], 0);
  EXPECT_EQ(MaskFile().Row(20)[3 * 20], 204);
}

TEST_F(MaskPanelFixture, UndoTwiceBringsTheStrokeBackAndRedoStoresTheCurrentMask) {
  painting->ToggleBrushMode(Brush::Lighten);
  Stroke({30, 30});
  const Bitmap painted = painting->ScreenMask();
  // Undo exchanges the current mask with the kept one and stores the result, so the first call
  // empties both mask and file and the second brings the stroke back.
  panel->MaskUndo();
  EXPECT_EQ(painting->ScreenMask().Row(20)[20], 0);
  EXPECT_EQ(MaskFile().Row(20)[3 * 20], 0);
  panel->MaskUndo();
  EXPECT_EQ(painting->ScreenMask(), painted);
  panel->MaskRedo();
  EXPECT_EQ(painting->ScreenMask(), painted);
  EXPECT_EQ(painting->MaskUndo(), painting->MaskRedo());
}

TEST_F(MaskPanelFixture, UndoAfterAZoomToggleAssignsNoMaskOfTheOtherView) {
  state.PhotoZoomedIn = true;
  painting->ToggleBrushMode(Brush::Lighten);
  Stroke({15, 15});
  ASSERT_EQ(painting->MaskUndo().Width(), 30);
  // The kept undo mask is 30 wide, the screen mask 60. Assigning one to the other would leave a
  // mask of the wrong size, so both commands must leave the screen mask alone.
  state.PhotoZoomedIn = false;  // the view changed under the mode
  const Bitmap before = painting->ScreenMask();
  panel->MaskUndo();
  panel->MaskRedo();
  EXPECT_EQ(painting->ScreenMask(), before);
  EXPECT_EQ(painting->ScreenMask().Width(), 60);
}

TEST_F(MaskPanelFixture, RedoInOneToOneReachesTheScreenMaskThroughTheFold) {
  state.PhotoZoomedIn = true;
  painting->ToggleBrushMode(Brush::Lighten);
  painting->ActiveMask().ZeroPixels();  // the detail mask is 30 x 20, shown at (20, 10)-(50, 30)
  Fill(painting->ActiveMask(), {255, 255, 255});
  // Storing in 1:1 folds the detail mask into the screen mask at the visible part, which is where
  // the redo below finds the white again.
  painting->StoreMasks(false);
  painting->ActiveMask().ZeroPixels();  // changed, not stored: the screen mask still has it
  ASSERT_EQ(painting->ScreenMask().Row(20)[35], 255);
  panel->MaskRedo();
  EXPECT_EQ(painting->DetailMask().Row(10)[15], 255);
  EXPECT_EQ(painting->ScreenMask().Row(20)[35], 255);
  // Pixel (5, 5) lies outside the visible part, so the fold must not touch it.
  EXPECT_EQ(painting->ScreenMask().Row(5)[5], 0);
}

TEST_F(MaskPanelFixture, DoneStoresLeavesTheModeAndHides) {
  panel->ShowPanel();
  EXPECT_TRUE(panelShown);
  painting->ToggleBrushMode(Brush::Lighten);
  Stroke({30, 30});
  panel->Done();
  EXPECT_FALSE(painting->IsBrushModeOn());
  EXPECT_FALSE(panel->Visible());
  EXPECT_FALSE(panelShown);
  EXPECT_EQ(MaskFile().Row(20)[3 * 20], 255);
}

TEST_F(MaskPanelFixture, DoneKeepsTheModeWhenTheMaskFolderCannotBeMade) {
  panel->ShowPanel();
  painting->ToggleBrushMode(Brush::Lighten);
  Stroke({30, 30});
  // A plain file with the folder's name makes creating the folder fail. The temporary stream
  // closes at the end of this statement, so the file exists before Done runs.
  std::ofstream(folder / "Quintaro") << "a file where the folder belongs";
  EXPECT_ANY_THROW(panel->Done());
  // Storing comes before leaving the mode and hiding, so a failed store loses nothing: the mode,
  // the panel and the stroke are all still there for another try.
  EXPECT_TRUE(painting->IsBrushModeOn());
  EXPECT_TRUE(panel->Visible());
  EXPECT_EQ(painting->ScreenMask().Row(20)[20], 255);
}

TEST_F(MaskPanelFixture, RangeLettersPickTheirRanges) {
  const std::pair<TKey, TToneRange> tones[] = {{TKey::S, TToneRange::Shadows},
                                               {TKey::I, TToneRange::Midtones},
                                               {TKey::H, TToneRange::Highlights},
                                               {TKey::F, TToneRange::FullRange}};
  // The keys set the painting's controls directly; neither a brush mode nor a shown panel is
  // needed here.
  for (const auto& [key, range] : tones) {
    panel->KeyDown(key);
    EXPECT_EQ(painting->Controls().Tone, range);
  }
  const std::pair<TKey, TColourRange> colours[] = {{TKey::K, TColourRange::SkinColors},
                                                   {TKey::E, TColourRange::ExceptSkinColors},
                                                   {TKey::A, TColourRange::AllColors}};
  for (const auto& [key, range] : colours) {
    panel->KeyDown(key);
    EXPECT_EQ(painting->Controls().Colour, range);
  }
}

TEST_F(MaskPanelFixture, CtrlOrAltTwiceQuicklyFlipsASwitchAndStoresIt) {
  painting->ToggleBrushMode(Brush::Lighten);
  panel->KeyDown(TKey::Control);
  panel->KeyDown(TKey::Control);  // a repeat of the held key
  panel->ModifierUp();
  EXPECT_FALSE(painting->Controls().EdgeSensitive);
  // 600 ms is past the double-press window, while the 200 ms used below is inside it.
  time.Advance(milliseconds(600));
  panel->KeyDown(TKey::Control);  // the first press again: the window had closed
  panel->ModifierUp();
  EXPECT_TRUE(stored.empty());
  time.Advance(milliseconds(200));
  panel->KeyDown(TKey::Control);
  panel->ModifierUp();
  EXPECT_TRUE(painting->Controls().EdgeSensitive);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], std::make_pair(std::string("EdgeSensitiveBrush"), true));

  time.Advance(milliseconds(600));
  panel->KeyDown(TKey::Control);
  panel->ModifierUp();
  time.Advance(milliseconds(100));
  // The second key decides which switch flips: Ctrl then Alt changes LowerFlow, not EdgeSensitive.
  panel->KeyDown(TKey::Alt);  // the window is shared
  panel->ModifierUp();
  EXPECT_TRUE(painting->Controls().LowerFlow);
  EXPECT_EQ(stored.back(), std::make_pair(std::string("LowerBrushFlow"), true));
}

TEST_F(MaskPanelFixture, ReleasingCtrlEndsTheStrengthChange) {
  painting->BrushStrengthChanging = true;
  // The flag was set by hand with no key pressed before, so the release alone has to clear it.
  panel->ModifierUp();
  EXPECT_FALSE(painting->BrushStrengthChanging);
}

TEST_F(MaskPanelFixture, AShortMPressShowsTheOverlayThenTheWhiteDisplay) {
  painting->ToggleBrushMode(Brush::Lighten);
  Stroke({30, 30});
  panel->KeyDown(TKey::M);
  ASSERT_FALSE(overlay.Empty());
  EXPECT_EQ(overlay.Row(20)[3 * 20], 255);                         // painted: white
  EXPECT_EQ(overlay.Row(0)[0], screen.result_.Row(0)[0]);          // elsewhere the result
  EXPECT_FALSE(painting->ShowingMaskOn);
  panel->KeyUp(TKey::M);
  EXPECT_TRUE(overlay.Empty());
  EXPECT_TRUE(painting->ShowingMaskOn);
  EXPECT_EQ(painting->ShownPicture().Row(20)[3 * 20 + 2], 255);  // white over the painted part
  // The next press leaves it on until the release turns it off.
  time.Advance(milliseconds(600));
  panel->KeyDown(TKey::M);
  EXPECT_TRUE(painting->ShowingMaskOn);
  panel->KeyUp(TKey::M);
  EXPECT_FALSE(painting->ShowingMaskOn);
}

TEST_F(MaskPanelFixture, HoldingMTurnsTheWhiteDisplayOnWhileHeld) {
  painting->ToggleBrushMode(Brush::Lighten);
  panel->KeyDown(TKey::M);
  time.Advance(milliseconds(300));
  // The first press only shows the overlay. A repeat arriving 300 ms later marks the key as held
  // and turns the white display on before any release.
  panel->KeyDown(TKey::M);  // the key's repeat
  EXPECT_TRUE(painting->ShowingMaskOn);
}

TEST_F(MaskPanelFixture, OShowsThePictureWithoutTheMaskAndItsReleaseEndsTheWhiteDisplay) {
  painting->ToggleBrushMode(Brush::Lighten);
  painting->ShowingMaskOn = true;
  panel->KeyDown(TKey::O);
  EXPECT_EQ(overlay, screen.result_);
  panel->KeyUp(TKey::O);
  EXPECT_TRUE(overlay.Empty());
  EXPECT_FALSE(painting->ShowingMaskOn);
}

TEST_F(MaskPanelFixture, TheMaskViewsWaitForARunInProgress) {
  painting->ToggleBrushMode(Brush::Lighten);
  paintingOwner.runEnds = false;
  // The lambda reads runEnds at each call, so the engine and the owner always agree on whether a
  // run is going. callsDuringRun staying 0 shows that the panel asks for the engines before it
  // touches them.
  screen.heldByRun = [this] { return !paintingOwner.runEnds; };
  panel->KeyDown(TKey::M);
  panel->KeyDown(TKey::O);
  EXPECT_TRUE(overlay.Empty());
  EXPECT_EQ(screen.callsDuringRun, 0);
  paintingOwner.runEnds = true;
  panel->KeyDown(TKey::O);
  EXPECT_EQ(overlay, screen.result_);
}

TEST_F(MaskPanelFixture, ShiftPaintsWithTheBlurredMaskWhileHeld) {
  painting->ToggleBrushMode(Brush::Lighten);
  painting->Controls().BrushSize = 20;
  Stroke({30, 30});
  panel->KeyDown(TKey::Shift);
  EXPECT_TRUE(painting->MaskBlurModeOn);
  panel->KeyDown(TKey::Shift);  // a repeat does not end it
  EXPECT_TRUE(painting->MaskBlurModeOn);
  panel->KeyUp(TKey::Shift);
  EXPECT_FALSE(painting->MaskBlurModeOn);
  // Entering a mode ends blur painting.
  panel->ToggleMaskBlur();
  painting->ToggleBrushMode(Brush::Darken);
  EXPECT_FALSE(painting->MaskBlurModeOn);
}

TEST_F(MaskPanelFixture, TheBlurDelayMakesTheBlurredMaskOnlyInBlurPainting) {
  painting->ToggleBrushMode(Brush::Lighten);
  panel->RestartMaskBlurDelay();
  time.Advance(milliseconds(300));
  // The restart begins the wait anew: 600 ms have passed in total at the first check, but only 300
  // since this call, so nothing has fired. The timer then fires once and switches itself off.
  panel->RestartMaskBlurDelay();  // a further size step
  time.Advance(milliseconds(300));
  EXPECT_EQ(blurDelay.Fired(), 0);
  time.Advance(milliseconds(300));
  EXPECT_EQ(blurDelay.Fired(), 1);
  EXPECT_FALSE(blurDelay.Enabled());
}

TEST_F(MaskPanelFixture, HandOverSkipsBrushesOfStrengthZero) {
  state.LomoProcessorParams.LightenBrush = 0;
  state.LomoProcessorParams.DarkenBrush = 100;
  screen.masks_[Brush::Lighten] = Bitmap(60, 40, PixelFormat::Gray8);
  screen.masks_[Brush::Darken] = Bitmap(60, 40, PixelFormat::Gray8);
  painting->HandMasksToDetailEngine();
  // Comparing the whole list also shows that Darken is handed over just once and that Lighten,
  // though it has a mask, is left out.
  EXPECT_EQ(detail.assigned, std::vector<Brush>{Brush::Darken});
  EXPECT_EQ(detail.masks_[Brush::Darken].Width(), 30);  // cut to the visible part
}

}  // namespace
}  // namespace quintaro
