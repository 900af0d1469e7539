// What an opening does to the editor around it, without the main window: the engines get
// the geometry, the boxes of an offscreen window show it, the undo history and the record
// follow, and the window's own calls are made in their order.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include <string>
#include <vector>

#include "editor/document/picture_load_window.h"
#include "editor/history/undo_history.h"
#include "editor/session/editor_engines.h"
#include "fake_ui_timer.h"
#include "manual_clock.h"
#include "qt_application.h"

namespace quintaro {
namespace {

// Requests to the window go into one list, so a test can compare their order as well as their
// presence. The questions WorkersBusy and Closing leave no entry, which keeps polling out of the
// list.
struct RecordingWindowCalls : TOpeningWindowCalls {
  bool WorkersBusy() const override { return busy; }
  void ShowInformation(const QString& text) override { calls.push_back("information " + text.toStdString()); }
  void ResetAllPanels() override { calls.push_back("reset"); }
  void ControlsToParams() override { calls.push_back("controls to params"); }
  void ParamsToControls() override { calls.push_back("params to controls"); }
  void LayoutToolbar(bool raw) override { calls.push_back(raw ? "toolbar raw" : "toolbar"); }
  void RefreshFilmRoll() override { calls.push_back("film roll"); }
  bool Closing() const override { return false; }
  void LeaveCropModeForOpening() override { calls.push_back("leave crop mode"); }
  bool busy = false;
  std::vector<std::string> calls;
};

class PictureLoadWindow : public ::testing::Test {
 protected:
  PictureLoadWindow() {
    // The size matters: the screen box is later compared with the one for 1000 by 700.
    window_.resize(1000, 700);
    for (const char* name : {"edtCropLeft", "edtCropRight", "edtCropTop", "edtCropBottom", "edtRotationAngle",
                             "edtLensDistortion", "edtPerspectiveCorrection"})
      (new QLineEdit(&window_))->setObjectName(QString::fromLatin1(name));
  }
  // The name must be one of those created in the constructor, since findChild returns null for
  // others and the result is used unchecked.
  QString Box(const char* name) const { return window_.findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }

  // The application before the first widget.
  struct ApplicationFirst {
    ApplicationFirst() { testing_support::Application(); }
  } application_;
  // Members are built in the order they are declared, and a QWidget needs a QApplication to exist,
  // so this has to stay below application_.
  QWidget window_;
  RecordingWindowCalls calls_;
  TEditorState state_;
  TEditorEngines engines_;
  testing_support::ManualClock clock_;
  testing_support::FakeTimerTime time_;
  testing_support::FakeUiTimer timer_{time_};
  TUndoHistory undo_{state_, timer_, TUndoHooks{}};
  // Declared last because it is built from the members above; it is also destroyed first, before
  // they go.
  TWindowPictureLoad load_{window_, calls_, state_, engines_, clock_, undo_, {}};
};

TEST_F(PictureLoadWindow, TheGeometryReachesEveryEngineAndTheBoxes) {
  // The last edge has more decimals than a box shows: the engines must get 81.2563 unchanged while
  // the box reads 81.3.
  const PercentRect crop{10, 20, 30.5, 81.2563};
  load_.HandGeometryToEngines(1.5, crop);
  for (TLomoProcessor* engine : {engines_.LomoProcessor.get(), engines_.DetailedPartLomoProcessor.get(),
                                 engines_.SecondMonitorLomoProcessor.get()})
    EXPECT_EQ(engine->GetGeneralCrop(), crop);
  EXPECT_EQ(load_.ScreenEngineGeneralCrop(), crop);

  load_.ShowCropBoxes(crop);
  // Expected texts go through the system locale, as the decimal sign may be a comma.
  EXPECT_EQ((std::vector<QString>{Box("edtCropLeft"), Box("edtCropTop"), Box("edtCropRight"), Box("edtCropBottom")}),
            (std::vector<QString>{"10", "20", QLocale::system().toString(30.5), QLocale::system().toString(81.3)}));
  TEditGeometry geometry;
  geometry.RotationAngle = -2.5;
  geometry.LensDistortion = 0.25;
  geometry.PerspectiveCorrection = 7;
  load_.ShowGeometry(geometry);
  // Angle and distortion keep two decimals, so -2.5 reads as -2.50 in an English locale, while the
  // perspective value is a plain whole number.
  EXPECT_EQ(Box("edtRotationAngle"), QLocale::system().toString(-2.5, 'f', 2));
  EXPECT_EQ(Box("edtLensDistortion"), QLocale::system().toString(0.25, 'f', 2));
  EXPECT_EQ(Box("edtPerspectiveCorrection"), "7");
  EXPECT_EQ(load_.ScreenBox(), ScreenBoxOfWindow(1000, 700));
}

TEST_F(PictureLoadWindow, TheRecordAndTheUndoHistoryFollowTheOpening) {
  state_.LomoProcessorParams.Contrast = 9;
  // The fake only notes the call that would copy the controls into the record, so the 9 set above
  // comes back unchanged.
  EXPECT_EQ(load_.ResetControls().Contrast, 9);
  TLomoProcessorParamsV2 opened;
  opened.Contrast = 30;
  load_.ShowRecord(opened);
  EXPECT_EQ(state_.LomoProcessorParams.Contrast, 30);
  load_.ResetUndoHistory(opened);
  // A fresh history holds two records and stands on the second, the opened one.
  ASSERT_EQ(undo_.Entries().size(), 2u);
  EXPECT_EQ(undo_.Entries()[1].Contrast, 30);
  EXPECT_EQ(undo_.Position(), 1);

  TEditHistory kept;
  kept.records.resize(3);
  kept.records[2].Contrast = 44;
  load_.RestoreUndoHistory(kept);
  // Restoring replaces the two entries of the reset; appending would give five.
  EXPECT_EQ(undo_.Entries().size(), 3u);
  EXPECT_EQ(undo_.Entries()[2].Contrast, 44);

  load_.LayoutToolbar(true);
  load_.RefreshFilmRoll();
  load_.ShowInformation(QStringLiteral("opened"));
  // Without a view, a preview loop or a metadata panel nothing else is asked.
  load_.FitView();
  load_.ScheduleEffectsRefresh();
  load_.ShowMetadata("/p/a.jpg", "/p/a.jpg");
  // The first three entries come from the reset, record and history steps above. FitView,
  // ScheduleEffectsRefresh and ShowMetadata add none.
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"reset", "controls to params", "params to controls",
                                                    "toolbar raw", "film roll", "information opened"}));
}

TEST_F(PictureLoadWindow, TheWaitForThePreviewEndsWhenTheWorkersAreFreeAndGivesUpOtherwise) {
  // With free workers the engines come at once, without one sleep. The access returned is a
  // temporary that ends with this statement, so it is gone before the next request.
  EXPECT_TRUE(load_.TakeEngines(true).has_value());
  EXPECT_EQ(clock_.Sleeps(), 0);
  calls_.busy = true;
  // Without leave to wait, busy workers mean an immediate refusal.
  EXPECT_FALSE(load_.TakeEngines(false).has_value());
  EXPECT_EQ(clock_.Sleeps(), 0);
  // Nothing clears busy during this call, so the wait has to give up by itself; one without a
  // limit would hang the test. The sleeps counted show that it did wait first.
  EXPECT_FALSE(load_.TakeEngines(true).has_value());
  EXPECT_GT(clock_.Sleeps(), 0);
}

}  // namespace
}  // namespace quintaro
