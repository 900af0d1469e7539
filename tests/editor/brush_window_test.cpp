/*
 * Runs the brush modes inside the real main window. The preview effects finish first, then a
 * stroke is painted in lighten mode and darken is chosen straight after it. The stroke must then
 * be in lighten's mask file, with no worker thread running.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "editor/brushes/brush_painting.h"
#include "editor/window/picture_widget.h"
#include "platform/image_file.h"
#include "preview_window_fixture.h"

namespace quintaro {
namespace {

using testing_support::PreviewWindow;

TEST_F(PreviewWindow, LeavingABrushModeStartsNoWorkerAndKeepsTheStrokeInItsFile) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  window.Settings().SetNoEffectsWhileChanging(false);
  window.Preview().StartEffectsNow();
  // Waiting for this run to end lets the later ThreadRunning checks speak for the mode changes
  // alone.
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; }));

  window.Action("actLighten")->trigger();
  TBrushPainting& painting = *window.BrushPainting();
  ASSERT_EQ(painting.ActiveMode(), Brush::Lighten);
  EXPECT_TRUE(window.Action("actLighten")->isChecked());
  EXPECT_EQ(painting.Controls().MaskValue, 255);  // its slider stood at 0
  // Held by reference, so the count after the stroke sees the painted pixels.
  const Bitmap& mask = painting.ScreenMask();
  ASSERT_EQ(mask.Height(), window.Engines().LomoProcessor->IEBitmapWithEffects().Height());

  // A stroke through the middle of the fitted picture.
  const TViewRect picture = DisplayedPictureRect(window.imgLomoPhoto()->width(), window.imgLomoPhoto()->height(),
                                                 window.Engines().LomoProcessor->IEBitmapWithEffects().Width(),
                                                 mask.Height());
  const TViewPoint centre{(picture.Left + picture.Right) / 2, (picture.Top + picture.Bottom) / 2};
  painting.Controls().BrushSize = 4;
  painting.MouseDown(TBrushButton::Left, {centre});
  painting.MouseMove({centre});
  painting.MouseUp();
  // Counted before the switch to darken, while the mask still holds lighten's stroke.
  const int painted = std::count_if(mask.Data(), mask.Data() + mask.SizeBytes(), [](std::uint8_t v) { return v > 0; });
  EXPECT_GT(painted, 0);

  window.Action("actDarken")->trigger();  // a key, no mouse leave
  EXPECT_FALSE(window.State().ThreadRunning);
  EXPECT_EQ(painting.ActiveMode(), Brush::Darken);
  EXPECT_EQ(window.State().LomoProcessorParams.LightenBrush, 255);
  const Bitmap file = LoadImageFile(window.Engines().LomoProcessor->Brushes().GetFileName(Brush::Lighten));
  ASSERT_EQ(file.Height(), mask.Height());
  int filePainted = 0;
  // The loaded file has three bytes per pixel against the mask's one, so x = 10 reads byte 30 and
  // each pixel counts once.
  for (int y = 0; y < file.Height(); ++y)
    for (int x = 0; x < file.Width(); ++x) filePainted += file.Row(y)[3 * x] > 0;
  EXPECT_EQ(filePainted, painted);

  // Toggling the active mode leaves it, here with nothing painted.
  window.ToggleBrushMode(Brush::Darken);
  EXPECT_FALSE(window.State().ThreadRunning);
  EXPECT_FALSE(painting.IsBrushModeOn());
}

}  // namespace
}  // namespace quintaro
