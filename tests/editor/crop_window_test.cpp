#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QLineEdit>
#include <QCoreApplication>
#include <QLocale>

#include <chrono>
#include <thread>

#include "editor/controls/skin_slider_widget.h"
#include "editor/window/picture_widget.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "preview_window_fixture.h"
#include "services/sidecars/edit_geometry.h"
#include "services/sidecars/sidecar_names.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

bool FrameShown(const TfrmMorvanePhotosMain& window) {
  const QWidget* frame = window.findChild<QWidget*>(QStringLiteral("shpCrop"));
  return frame && !frame->isHidden();
}

void Trigger(TfrmMorvanePhotosMain& window, const char* action) { window.Action(action)->trigger(); }

class CropWindow : public testing_support::PreviewWindow {
 protected:
  // A geometry command's picture opens in the background (the user's input held meanwhile):
  // the test waits for it as the user's next key would.
  void GeometryCommand(TfrmMorvanePhotosMain& window, const char* action) {
    Trigger(window, action);
    ASSERT_TRUE(OpeningEnded(window));
  }
};

TEditGeometry StoredGeometry(const fs::path& picture) { return ReadGeometryFile(GeometryFileName(picture)).geometry; }

TEST_F(CropWindow, CommandsDoNothingWithoutAPicture) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  window.State().sFileName.clear();
  for (const char* action : {"actCrop", "actCropNow", "actRotateLeft", "actRotateRight", "actResetWithCropAndRotation",
                             "actImageStraightenModeSwitch"})
    Trigger(window, action);
  EXPECT_FALSE(FrameShown(window));
  EXPECT_EQ(window.State().Geometry, TEditGeometry{});
}

TEST_F(CropWindow, TabEntersAndLeavesCropModeAndCommittingStoresAValidCrop) {
  TfrmMorvanePhotosMain& window = CreateWithPicture(400, 300);
  const fs::path picture = window.State().sFileName;
  OpenPicture(window, picture);
  Trigger(window, "actCrop");
  ASSERT_TRUE(FrameShown(window));
  Trigger(window, "actCrop");
  EXPECT_FALSE(FrameShown(window));

  Trigger(window, "actCrop");
  Trigger(window, "actCropNow");
  EXPECT_FALSE(FrameShown(window));
  const PercentRect crop = StoredGeometry(picture).CropRectangle;
  EXPECT_TRUE(IsPercentCrop(crop));
  // The frame untouched keeps the whole picture.
  EXPECT_EQ(crop, kFullPictureCrop);
}

// A window the desktop has not made active (no window manager) gets its keys at the control
// last given the focus: Tab there is still the crop's key, never a walk through the controls.
TEST_F(CropWindow, TabAtTheLastFocusedControlOfAnInactiveWindowLeavesCropMode) {
  TfrmMorvanePhotosMain& window = CreateWithPicture(400, 300);
  OpenPicture(window, window.State().sFileName);
  Trigger(window, "actCrop");
  ASSERT_TRUE(FrameShown(window));
  auto* portrait = window.findChild<QRadioButton*>(QStringLiteral("rbA4Portrait"));
  ASSERT_NE(portrait, nullptr);
  window.show();
  portrait->setFocus(Qt::MouseFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), nullptr);
  ASSERT_EQ(window.focusWidget(), portrait);

  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  QCoreApplication::sendEvent(portrait, &tab);
  EXPECT_FALSE(FrameShown(window));
  EXPECT_EQ(window.focusWidget(), portrait);
}

TEST_F(CropWindow, QuarterTurnsWrapAndTheResetKeepsThem) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  const fs::path picture = window.State().sFileName;
  OpenPicture(window, picture);
  for (int k = 0; k < 4; ++k) GeometryCommand(window, "actRotateLeft");
  EXPECT_EQ(window.State().Geometry.OrientationCorectionAngle, 0);
  GeometryCommand(window, "actRotateRight");
  EXPECT_EQ(window.State().Geometry.OrientationCorectionAngle, 270);
  EXPECT_EQ(StoredGeometry(picture).OrientationCorectionAngle, 270);
  // Back in crop mode after a turn.
  EXPECT_TRUE(FrameShown(window));

  window.State().Geometry.RotationAngle = 3.5;
  window.State().Geometry.LensDistortion = 40;
  window.State().Geometry.PerspectiveCorrection = -20;
  window.State().Geometry.CropRectangle = PercentRect{10, 20, 60, 90};
  Trigger(window, "actResetWithCropAndRotation");
  TEditGeometry expected;
  expected.OrientationCorectionAngle = 270;
  EXPECT_EQ(window.State().Geometry, expected);
  EXPECT_EQ(StoredGeometry(picture), expected);
  EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("edtCropRight"))->text(), QStringLiteral("100"));
}

TEST_F(CropWindow, ADoubleClickOnTheRotationSliderShowsThePictureUnrotated) {
  TfrmMorvanePhotosMain& window = CreateWithPicture(400, 300);
  OpenPicture(window, window.State().sFileName);
  Trigger(window, "actCrop");
  ASSERT_TRUE(FrameShown(window));
  const QImage unrotated = window.imgLomoPhoto()->Picture();
  auto* slider = window.findChild<TSkinSlider*>(QStringLiteral("gbrRotationAngle"));
  ASSERT_NE(slider, nullptr);
  slider->SetValue(80);  // ten degrees
  EXPECT_NE(window.imgLomoPhoto()->Picture(), unrotated);
  EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("edtRotationAngle"))->text(),
            QLocale::system().toString(10.0, 'f', 2));
  emit slider->DoubleClicked();
  EXPECT_EQ(slider->Value(), 0);
  EXPECT_EQ(window.imgLomoPhoto()->Picture(), unrotated);
  // The slider stops at 45 degrees.
  slider->SetValue(1000);
  EXPECT_EQ(slider->Value(), 360);
}

TEST_F(CropWindow, TheCropPanelCoversTheHistogramWhileCroppingOrStraightening) {
  TfrmMorvanePhotosMain& window = CreateWithPicture(400, 300);
  OpenPicture(window, window.State().sFileName);
  const QWidget* panel = window.findChild<QWidget*>(QStringLiteral("pnlRotateAndCrop"));
  const QWidget* overlay = window.findChild<QWidget*>(QStringLiteral("imgStraigten"));
  ASSERT_TRUE(panel && overlay);
  const auto histogramShown = [&] { return !window.imgHistogram()->isHidden(); };

  Trigger(window, "actCrop");
  EXPECT_TRUE(!panel->isHidden() && !histogramShown());
  Trigger(window, "actCrop");  // left without storing
  EXPECT_TRUE(panel->isHidden() && histogramShown());

  // The straighten tool keeps the panel (its button shows the tool is on) and hides the frame.
  Trigger(window, "actCrop");
  Trigger(window, "actImageStraightenModeSwitch");
  EXPECT_FALSE(FrameShown(window));
  EXPECT_TRUE(!overlay->isHidden() && !panel->isHidden() && !histogramShown());
  Trigger(window, "actImageStraightenModeSwitch");
  EXPECT_TRUE(overlay->isHidden() && panel->isHidden() && histogramShown());

  Trigger(window, "actCrop");
  Trigger(window, "actCropNow");
  EXPECT_TRUE(panel->isHidden() && histogramShown());
}

// Opening a picture while crop mode or the straighten tool is on ends it without storing:
// the frame stayed over the picture that followed, and its "Crop" stored a frame drawn on the
// other picture. The crop commands' own openings (a quarter turn) keep crop mode.
TEST_F(CropWindow, OpeningAPictureEndsCropModeAndTheStraightenToolWithoutStoring) {
  TfrmMorvanePhotosMain& window = CreateWithPicture(400, 300);
  const fs::path picture = window.State().sFileName;
  const fs::path other = picture.parent_path() / "b.jpg";
  SaveBitmapAsJpeg(Bitmap(300, 400), other);
  OpenPicture(window, picture);
  const QWidget* panel = window.findChild<QWidget*>(QStringLiteral("pnlRotateAndCrop"));
  const QWidget* overlay = window.findChild<QWidget*>(QStringLiteral("imgStraigten"));
  ASSERT_TRUE(panel && overlay);

  Trigger(window, "actCrop");
  ASSERT_TRUE(FrameShown(window));
  OpenPicture(window, other);
  EXPECT_EQ(window.State().sFileName, other);
  EXPECT_FALSE(FrameShown(window));
  EXPECT_TRUE(panel->isHidden());
  EXPECT_EQ(StoredGeometry(picture), TEditGeometry{});

  Trigger(window, "actCrop");
  Trigger(window, "actImageStraightenModeSwitch");
  ASSERT_FALSE(overlay->isHidden());
  OpenPicture(window, picture);
  EXPECT_TRUE(overlay->isHidden() && panel->isHidden());
  EXPECT_EQ(StoredGeometry(other), TEditGeometry{});

  GeometryCommand(window, "actRotateRight");
  EXPECT_TRUE(FrameShown(window));

  // Asked for while a turned picture is read (a timer's opening: the keys are held), the
  // opening follows the turn's, which comes back to crop mode, and ends it then.
  Trigger(window, "actRotateRight");
  ASSERT_TRUE(window.Loader().Loading());
  window.FileLoad(other);
  ASSERT_TRUE(OpeningEnded(window));
  EXPECT_EQ(window.State().sFileName, other);
  EXPECT_FALSE(FrameShown(window));
  EXPECT_TRUE(panel->isHidden());
  EXPECT_EQ(StoredGeometry(other), TEditGeometry{});
}

// Closed (a termination signal closes as the close button does) while a turned picture is
// read in the background: the window closes at once, and the picture is not opened after.
TEST_F(CropWindow, ClosingWhileATurnedPictureIsReadClosesAndOpensNothingAfter) {
  TfrmMorvanePhotosMain& window = CreateWithPicture(400, 300);
  OpenPicture(window, window.State().sFileName);
  window.show();
  // The start-up continuation (it opens the last picture) has run before the turn.
  const auto shown = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - shown < std::chrono::milliseconds(4 * kStartupContinuationDelayMs)) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Trigger(window, "actRotateRight");
  ASSERT_TRUE(window.Loader().Loading());
  const std::uint64_t openings = window.Loader().Generation();
  window.CloseButtonClick();
  EXPECT_TRUE(window.isHidden());
  TThreadRuner::JoinLiveRunners();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window.Loader().Loading());
  EXPECT_EQ(window.Loader().Generation(), openings);
  EXPECT_EQ(StoredGeometry(window.State().sFileName).OrientationCorectionAngle, 270);
}

TEST_F(CropWindow, AWindowThatGoesWhileAPictureIsReadLeavesNoHourglass) {
  TfrmMorvanePhotosMain& window = CreateWithPicture(400, 300);
  OpenPicture(window, window.State().sFileName);
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Trigger(window, "actRotateRight");
  ASSERT_TRUE(window.Loader().Loading());
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  window_.reset();
  TThreadRuner::JoinLiveRunners();
  QCoreApplication::processEvents();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace quintaro
