/*
 * Runs the crop, turn, straighten and reset commands of TCropController against a fake host and
 * checks the stored geometry, the engines' crop and the requests made to the window. The host
 * appends most requests to a list of steps, which tests clear before the command under test so
 * that they can compare the whole list. Commands that change the geometry save the history before
 * they ask for the picture to be opened again. Turns and straightening also pass a callback that
 * brings crop mode back once the picture is open.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/controls/parameter_panels.h"
#include "editor/crop/crop_controller.h"
#include "editor/crop/rotate_crop_panel_widget.h"
#include "editor/crop/rotation_model.h"
#include "editor/history/undo_history.h"
#include "editor/session/editor_engines.h"
#include "editor/session/editor_state.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "fake_ui_timer.h"
#include "platform/atomic_file.h"
#include "qt_application.h"
#include "services/dictionary/translation_dictionary.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeTimerTime;
using testing_support::FakeUiTimer;

// The picture fills the photo at the picture area's (10, 10).
constexpr TViewRect kPicturePlace{10, 10, 410, 310};

// The window's side, recorded: the steps in the order crop mode asked for them.
class FakeCropHost : public TCropHost {
 public:
  const Bitmap* CropSourcePicture() const override { return &original; }
  bool CropLockedOut() const override { return lockedOut; }
  std::optional<TEngineAccess> LeaseEnginesForCrop() override { return TEngineAccess({}); }
  void EndBrushModeForCrop() override { steps.push_back("end brush mode"); }
  void LeaveZoomForCrop() override { steps.push_back("leave zoom"); }
  void SaveCropHistory(const TEditHistory&) override { steps.push_back("save history"); }
  void ShowCropMessage(const QString& message) override { steps.push_back("message " + message.toStdString()); }
  // Records only the file name, so tests can tell the RAW file from its JPEG without the temporary
  // folder's path. An empty callback means nothing follows the opening; calling it would throw.
  void ReopenAfterCrop(const fs::path& fileName, std::function<void()> then) override {
    steps.push_back("reopen " + fileName.filename().string());
    if (!then) return;
    if (keepReopenEnds)
      reopenEnds.push_back(std::move(then));
    else
      then();
  }
  void ResetControlsForCrop() override { steps.push_back("reset controls"); }
  void ShowEffectsAfterCrop() override { steps.push_back("show effects"); }
  void RefreshEffectsAfterCrop(std::chrono::milliseconds) override { steps.push_back("refresh effects"); }
  // Kept as a flag rather than a step, so the step lists that tests compare do not contain it.
  void ShowHistogramBesideCrop(bool shown) override { histogramShown = shown; }
  const QCursor& StraightenCursor() const override { return cursor; }
  void ShowCropPicture(const Bitmap& picture, bool) override { shown = picture; }
  TViewRect CropPhotoPlace() const override { return kPicturePlace; }
  TViewRect CropPictureRect() const override { return kPicturePlace; }
  void CropModeChanged() override {}
  // With it set, what follows an opening waits in reopenEnds, as it does for the background.
  bool keepReopenEnds = false;
  std::vector<std::function<void()>> reopenEnds;

  Bitmap original;
  Bitmap shown;
  bool lockedOut = false;
  bool histogramShown = true;
  QCursor cursor;
  std::vector<std::string> steps;
};

// The controller over offscreen widgets, a 400 x 300 picture and fake window steps.
class CropController : public testing::Test {
 protected:
  CropController() {
    window_.resize(800, 600);
    area_ = new QWidget(&window_);
    area_->setGeometry(300, 20, 500, 560);
    // The boxes are found by object name, both here and in Box(), so these strings have to match
    // exactly. The window owns them as their parent.
    for (const char* name : {"edtCropLeft", "edtCropTop", "edtCropRight", "edtCropBottom", "edtRotationAngle"})
      (new QLineEdit(&window_))->setObjectName(QString::fromLatin1(name));
    Bitmap picture(400, 300);
    // A diagonal ramp in the second byte of each pixel, wrapping at 256: the last pixel holds 399
    // + 299 = 698, stored as 186. A plain picture could look the same after rotation, and the test
    // for a changed picture would prove nothing.
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) picture.Row(y)[3 * x + 1] = static_cast<std::uint8_t>(x + y);
    SaveBitmapAsJpeg(picture, folder_ / "a.jpg");
    state_.sFileName = folder_ / "a.jpg";
    host_.original = picture;
    std::array<QAction*, 4> tools{};
    for (QAction*& tool : tools) tool = new QAction(&window_);
    crop_ = std::make_unique<TCropController>(host_, state_, engines_, panels_, undo_, dictionary_,
                                              TCropPlaces{window_, *area_, folder_.path()}, new QAction(&window_),
                                              tools);
  }

  // The name has to be one of the five created in the constructor, since the result of the lookup
  // is used without a null check.
  QString Box(const char* name) const {
    return window_.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
  }

  // The application before any widget.
  struct TApplicationFirst {
    // Qt needs its application object before the first QWidget. Members are built in the order
    // they are declared, so this one has to stay above window_.
    TApplicationFirst() { testing_support::Application(); }
  } application_;
  testing_support::TempHome home_;
  testing_support::TempFolder folder_;
  QWidget window_;
  QWidget* area_ = nullptr;
  TEditorState state_;
  TEditorEngines engines_;
  TParameterPanels panels_{state_, {}};
  FakeTimerTime time_;
  FakeUiTimer undo_timer_{time_};
  TUndoHistory undo_{state_, undo_timer_, {}};
  TranslationDictionary dictionary_{QStringLiteral("Quintaro")};
  FakeCropHost host_;
  // Declared last so that it is destroyed first, while the host, state, engines and widgets it was
  // given still exist.
  std::unique_ptr<TCropController> crop_;
};

TEST_F(CropController, ACropStoresTheSquareFrameAndTheRotationInEveryEngineThenOpensThePictureAgain) {
  crop_->actCrop();
  ASSERT_TRUE(crop_->FrameShown());
  EXPECT_FALSE(crop_->Panel()->isHidden());
  EXPECT_FALSE(host_.histogramShown);
  EXPECT_EQ(host_.shown, host_.original);  // the unedited picture under the frame

  crop_->ChooseProportions(cpSquare);
  // The slider counts eighths of a degree: 80 / 8 = 10.
  crop_->Panel()->SetValue(TRotateCropPanelWidget::Rotation, 80);  // ten degrees
  EXPECT_NE(host_.shown, host_.original);                          // tried on the picture
  // Formatted with the system locale because the decimal separator differs between machines.
  EXPECT_EQ(Box("edtRotationAngle"), QLocale::system().toString(10.0, 'f', 2));

  host_.steps.clear();
  crop_->actCropNow();
  EXPECT_FALSE(crop_->FrameShown());
  EXPECT_TRUE(crop_->Panel()->isHidden());
  EXPECT_TRUE(host_.histogramShown);
  const PercentRect crop = state_.Geometry.CropRectangle;
  EXPECT_TRUE(IsPercentCrop(crop));
  // Square on a 4:3 picture: the full height, three quarters of the width.
  EXPECT_EQ(crop.bottom - crop.top, 100);
  // The picture is 400 x 300, so a square of full height is 300 pixels wide, and 300 / 400 gives
  // 75 percent.
  EXPECT_EQ(crop.right - crop.left, 75);
  EXPECT_DOUBLE_EQ(state_.Geometry.RotationAngle, 10.0);
  for (const auto* engine : {engines_.LomoProcessor.get(), engines_.DetailedPartLomoProcessor.get(),
                             engines_.SecondMonitorLomoProcessor.get()})
    EXPECT_EQ(engine->GetGeneralCrop(), crop);
  EXPECT_EQ(host_.steps, (std::vector<std::string>{"save history", "reopen a.jpg"}));
}

TEST_F(CropController, AQuarterTurnLeavesCropModeStoresTheTurnAndComesBackToCropMode) {
  crop_->actCrop();
  // Set directly in the state after crop mode has opened, as a crop that the turn has to leave
  // alone.
  state_.Geometry.CropRectangle = PercentRect{10, 20, 60, 90};
  host_.steps.clear();
  // Crop mode comes back only once the turned picture is open (in the background).
  host_.keepReopenEnds = true;
  crop_->RotateRight();
  EXPECT_FALSE(crop_->FrameShown());
  ASSERT_EQ(host_.reopenEnds.size(), 1u);
  // Stands in for the end of the background opening; the callback enters crop mode again, which
  // adds the second "end brush mode" to the steps below.
  host_.reopenEnds[0]();
  // A right turn subtracts 90 degrees and wraps round: 0 becomes 270.
  EXPECT_EQ(state_.Geometry.OrientationCorectionAngle, 270);
  EXPECT_EQ(state_.Geometry.CropRectangle, (PercentRect{10, 20, 60, 90}));  // a turn keeps the crop
  EXPECT_EQ(host_.steps, (std::vector<std::string>{"end brush mode", "save history", "reopen a.jpg", "end brush mode"}));
  EXPECT_TRUE(crop_->FrameShown());
  EXPECT_FALSE(host_.histogramShown);

  // Leaving crop mode stores nothing and shows the effects again.
  host_.steps.clear();
  // The same command that opened crop mode closes it when the frame is showing.
  crop_->actCrop();
  EXPECT_FALSE(crop_->FrameShown());
  EXPECT_TRUE(host_.histogramShown);
  EXPECT_EQ(host_.steps, (std::vector<std::string>{"end brush mode", "show effects"}));
}

TEST_F(CropController, ALineDrawnOnTheStraightenOverlayLevelsThePictureAndReturnsToCropMode) {
  crop_->actImageStraightenModeSwitch();
  ASSERT_TRUE(crop_->StraightenOn());
  EXPECT_FALSE(crop_->Panel()->isHidden());
  EXPECT_FALSE(host_.histogramShown);
  auto* overlay = area_->findChild<QWidget*>(QStringLiteral("imgStraigten"));
  ASSERT_NE(overlay, nullptr);
  const auto mouse = [overlay](QEvent::Type type, QPoint at) {
    // Qt's buttons argument gives the state after the event, so a release reports no button held
    // although the left one caused it.
    QMouseEvent event(type, at, overlay->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(overlay, &event);
  };
  host_.steps.clear();
  mouse(QEvent::MouseButtonPress, {20, 100});
  mouse(QEvent::MouseMove, {220, 120});
  mouse(QEvent::MouseButtonRelease, {220, 120});
  // The line falls 20 pixels over 200, a slope of 0.1, or about 5.71 degrees. The next check makes
  // sure the two sides do not agree merely by both being zero.
  EXPECT_DOUBLE_EQ(state_.Geometry.RotationAngle, StraightenAngle({20, 100}, TViewPoint{220, 120}));
  EXPECT_NE(state_.Geometry.RotationAngle, 0.0);
  EXPECT_FALSE(crop_->StraightenOn());
  EXPECT_TRUE(crop_->FrameShown());
  EXPECT_EQ(host_.steps, (std::vector<std::string>{"save history", "reopen a.jpg", "end brush mode"}));
}

TEST_F(CropController, TheResetKeepsTheTurnsAndClearsTheRestAndTheBoxes) {
  state_.Geometry.OrientationCorectionAngle = 90;
  state_.Geometry.RotationAngle = 3.5;
  state_.Geometry.CropRectangle = PercentRect{10, 20, 60, 90};
  crop_->actResetWithCropAndRotation();
  // Everything but the turn is expected at its default, so a geometry field added later is covered
  // by this comparison too.
  TEditGeometry expected;
  expected.OrientationCorectionAngle = 90;
  EXPECT_EQ(state_.Geometry, expected);
  EXPECT_EQ(engines_.LomoProcessor->GetGeneralCrop(), kFullPictureCrop);
  // The box holds percent, not pixels: the picture is 400 wide, yet its full width reads 100.
  EXPECT_EQ(Box("edtCropRight"), QStringLiteral("100"));
  EXPECT_EQ(host_.steps, (std::vector<std::string>{"reset controls", "save history", "reopen a.jpg"}));
}

// A RAW picture is edited through its working JPEG; opened again as that JPEG it would lose
// its RAW command, its metadata and its folder, and the next start would open the JPEG.
TEST_F(CropController, AGeometryCommandOnARawPictureOpensTheRawFileAgain) {
  state_.FileNameBeforeChangeingToJPG = folder_ / "a.nef";
  // The content need not be a real RAW picture, because the fake host only notes the name it is
  // asked to open.
  WriteFileAtomically(folder_ / "a.nef", "raw bytes");
  crop_->actCrop();
  host_.steps.clear();
  crop_->RotateRight();
  EXPECT_EQ(host_.steps, (std::vector<std::string>{"end brush mode", "save history", "reopen a.nef", "end brush mode"}));
  host_.steps.clear();
  // Works without another actCrop because the turn above has already come back to crop mode: the
  // host runs the callback at once unless keepReopenEnds is set.
  crop_->actCropNow();
  EXPECT_EQ(host_.steps, (std::vector<std::string>{"save history", "reopen a.nef"}));
  host_.steps.clear();
  crop_->actResetWithCropAndRotation();
  EXPECT_EQ(host_.steps, (std::vector<std::string>{"reset controls", "save history", "reopen a.nef"}));

  // A RAW file that has gone meanwhile: its working JPEG still opens with the new geometry.
  fs::remove(folder_ / "a.nef");
  // FileNameBeforeChangeingToJPG still names the removed file, so the choice of the JPEG depends
  // on whether the RAW file exists, not on the field being empty.
  host_.steps.clear();
  crop_->actResetWithCropAndRotation();
  EXPECT_EQ(host_.steps, (std::vector<std::string>{"reset controls", "save history", "reopen a.jpg"}));
}

TEST_F(CropController, NoCommandRunsWithoutAPictureOrWhileTheMasksPanelHoldsTheArea) {
  // Each pass sets up one obstacle alone: first an empty file name with the area free, then a
  // valid name with the area locked. Either has to be enough to stop all six commands.
  for (const bool withoutPicture : {true, false}) {
    SCOPED_TRACE(withoutPicture ? "no picture" : "masks panel");
    if (withoutPicture) state_.sFileName.clear();
    host_.lockedOut = !withoutPicture;
    crop_->actCrop();
    crop_->actCropNow();
    crop_->RotateLeft();
    crop_->RotateRight();
    crop_->actResetWithCropAndRotation();
    crop_->actImageStraightenModeSwitch();
    EXPECT_FALSE(crop_->FrameShown());
    EXPECT_FALSE(crop_->StraightenOn());
    EXPECT_EQ(state_.Geometry, TEditGeometry{});
    // Also proves that the refusal is silent, since a message would have been recorded as a step.
    EXPECT_TRUE(host_.steps.empty());
    // Restores the name so that in the second pass only the lock can be what stops the commands.
    state_.sFileName = folder_ / "a.jpg";
  }
}

}  // namespace
}  // namespace quintaro
