/*
 * Drives a real main window through its actions, sliders and mouse events, then checks the
 * controls, the information line, the log and the files on disk. An edit takes the same path in
 * each history test: the slider moves, ControlsToParams carries it into the parameters, these are
 * copied as the record to save, and the undo timer's handler stores it in the history and its file
 * beside the picture. The tests call that handler themselves, so no test waits for the timer.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "editor_window_fixture.h"
#include "desktop_tools.h"
#include "editor/controls/panel_record.h"
#include "editor/controls/parameter_panels_widget.h"
#include "editor/curves/curves_editor_widget.h"
#include "editor/window/main_window.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/record_file.h"
#include "engine/thread_runner.h"
#include "manual_clock.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "platform/ui_dispatcher.h"
#include "qt_application.h"
#include "services/sidecars/edit_history.h"
#include "services/files/file_operations.h"
#include "services/sidecars/sidecar_names.h"
#include "services/dictionary/translation_dictionary.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// The main window with the undo history, the presets and the curves editor wired in.
class HistoryWindow : public testing_support::EditorWindowTest {
 protected:
  // Presets are read while the window is created, so a test that needs a presets file must write
  // it before this call.
  TfrmMorvanePhotosMain& Create() { return OpenWindow(BaseEnvironment()); }

  // A picture set directly, as the opening leaves it, with a new history.
  TfrmMorvanePhotosMain& CreateWithPicture() {
    TfrmMorvanePhotosMain& window = Create();
    SaveBitmapAsJpeg(Bitmap(48, 32), pictures_ / "a.jpg");
    // The history file's name is derived from this path, so it has to be set before anything is
    // saved to the history.
    window.State().sFileName = pictures_ / "a.jpg";
    window.State().CanStartEffects = true;
    window.Engines().LomoProcessor->SetResultImageHeight(16);
    window.UndoHistory().StartNew(window.State().LomoProcessorParams);
    return window;
  }

  static void Press(QWidget* target, QPoint at, Qt::MouseButton button, QEvent::Type type) {
    // Qt's last button argument is the state after the event: on a release the button is no longer
    // down, hence NoButton.
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    // sendEvent delivers before it returns, so the caller can check the result on its next line,
    // and the event may live on the stack.
    QCoreApplication::sendEvent(target, &event);
  }

};

TEST_F(HistoryWindow, TheActionsCarryTheirKeysAndHints) {
  TfrmMorvanePhotosMain& window = Create();
  struct Row {
    const char* name;
    QKeySequence keys;
    int slot;
  };
  // The slot is the preset's digit, plus 10 for the actions that add: actSavePresetToAdd2 carries
  // 12, actAddFromPreset9 carries 19. 0 is also what toInt() gives for an action without data.
  const Row rows[] = {
      {"actUndo", QKeySequence(Qt::CTRL | Qt::Key_Z), 0},
      {"actRedo", QKeySequence(Qt::CTRL | Qt::Key_Y), 0},
      {"actSavePreset3", QKeySequence(Qt::CTRL | Qt::Key_3), 3},
      {"actSavePresetToAdd2", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2), 12},
      {"actUsePreset0", QKeySequence(Qt::Key_0), 0},
      {"actAddFromPreset9", QKeySequence(Qt::ALT | Qt::Key_9), 19},
  };
  for (const Row& row : rows) {
    QAction* action = window.Action(row.name);
    ASSERT_NE(action, nullptr) << row.name;
    EXPECT_EQ(action->shortcut(), row.keys) << row.name;
    EXPECT_EQ(action->data().toInt(), row.slot) << row.name;
  }
  EXPECT_EQ(window.Action("actUndo")->toolTip(), "Undo");
  EXPECT_EQ(window.Action("actRedo")->toolTip(), "Redo");
}

TEST_F(HistoryWindow, PresetsAreReadAtCreationAndABrokenFileDoesNotStopIt) {
  const fs::path folder = TFileOperations::GetProgramDataDirectory();
  fs::create_directories(folder);
  TLomoProcessorParamsV2 stored = ZeroParams();
  stored.Contrast = 77;
  // Three records fill slots 0 to 2. Slot 2 must come back as stored, and slot 3, past the end of
  // the file, must hold the zero parameters.
  WriteRecordFile(folder / kPresetsFileName, std::vector{stored, stored, stored});
  {
    TfrmMorvanePhotosMain& window = Create();
    ASSERT_NE(window.Presets(), nullptr);
    EXPECT_EQ(window.Presets()->Slot(2).Contrast, 77);
    EXPECT_EQ(window.Presets()->Slot(3), window.State().ZeroParams);
  }
  // A folder under the file's name exists but cannot be read as records. The file has to go first,
  // because create_directory fails where a regular file stands.
  fs::remove(folder / kPresetsFileName);
  fs::create_directory(folder / kPresetsFileName);
  TfrmMorvanePhotosMain& window = Create();
  ASSERT_NE(window.Presets(), nullptr);
  EXPECT_EQ(window.Presets()->Slot(2), window.State().ZeroParams);
  EXPECT_FALSE(log_.empty());
}

TEST_F(HistoryWindow, UndoPoursTheEarlierRecordIntoTheControlsAndTheHistoryIsSaved) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  const int contrast = *SliderIndex("gbrContrast");
  window.Panels().SliderMoved(contrast, 40);
  window.ControlsToParams();
  // The handler stores this copy, not the live parameters, so it must be refreshed after
  // ControlsToParams and before the handler runs.
  window.State().ParamsToSaveToUndoHistory = window.State().LomoProcessorParams;
  window.UndoHistory().RestartUndoTimer();
  window.UndoHistory().tmrSavingParamsToUndoHistoryTimer();
  // One edit gives three entries: a new history already holds two, and the edit becomes entry 2.
  ASSERT_EQ(window.UndoHistory().Entries().size(), 3u);
  EXPECT_EQ(ReadEditHistory(window.State().sFileName).history.records.size(), 3u);

  window.Action("actUndo")->trigger();
  EXPECT_EQ(window.Panels().SliderValue(contrast), 0);
  EXPECT_EQ(window.UndoHistory().Position(), 1);
  // The file ends at the current position, so it shrinks to two records, while the undone entry
  // stays in memory: the redo below still brings back 40.
  EXPECT_EQ(ReadEditHistory(window.State().sFileName).history.records.size(), 2u);
  window.Action("actUndo")->trigger();  // never below entry 1
  EXPECT_EQ(window.UndoHistory().Position(), 1);
  window.Action("actRedo")->trigger();
  EXPECT_EQ(window.Panels().SliderValue(contrast), 40);

  // An edit less than a second before closing still reaches the history.
  window.Panels().SliderMoved(contrast, 90);
  window.ControlsToParams();
  window.State().ParamsToSaveToUndoHistory = window.State().LomoProcessorParams;
  window.UndoHistory().RestartUndoTimer();
  // The handler is not called this time, so closing itself has to store the pending record. It
  // follows the three entries present after the redo and becomes the fourth.
  window.close();
  const TLoadedHistory saved = ReadEditHistory(window.State().sFileName);
  ASSERT_EQ(saved.history.records.size(), 4u);
  EXPECT_EQ(saved.history.records.back().Contrast, 90);
}

// A history or presets file that cannot be written (a folder stands in its place, as a full
// disk would stop it) is named on the information line with the reason, once and not at every
// edit; once a write succeeds again, the next failure shows again.
TEST_F(HistoryWindow, AFailedSaveIsShownOnceWithTheFileAndTheReason) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  const int contrast = *SliderIndex("gbrContrast");
  auto edit = [&](int value) {
    window.Panels().SliderMoved(contrast, value);
    window.ControlsToParams();
    window.State().ParamsToSaveToUndoHistory = window.State().LomoProcessorParams;
    window.UndoHistory().RestartUndoTimer();
    window.UndoHistory().tmrSavingParamsToUndoHistoryTimer();
  };
  // Writing to a path that is a folder fails with EISDIR, so the window should show the system's
  // text for that error.
  const QString reason = QString::fromUtf8(std::strerror(EISDIR));
  const fs::path history = HistoryFileName(window.State().sFileName);
  fs::remove(history);
  // The inner folder keeps the outer one from being empty, so a plain remove cannot clear the way;
  // that is why remove_all is needed further down.
  fs::create_directories(history / "occupied");
  edit(10);
  const QString shown = window.lblInformation()->text();
  EXPECT_TRUE(shown.startsWith("The edit history could not be saved:")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QString::fromStdString(history.string()))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(reason)) << shown.toStdString();
  // Other text on the line makes a repeated message visible: if the second failure were reported
  // too, it would replace this.
  window.ShowInformation("Export finished");
  edit(20);
  EXPECT_EQ(window.lblInformation()->text(), "Export finished");
  fs::remove_all(history);
  // This write succeeds and leaves the line alone, but it ends the run of failures, so the one at
  // 40 is reported anew.
  edit(30);
  EXPECT_EQ(window.lblInformation()->text(), "Export finished");
  ASSERT_TRUE(fs::is_regular_file(history));  // written again
  fs::remove(history);
  fs::create_directories(history / "occupied");
  edit(40);
  EXPECT_TRUE(window.lblInformation()->text().startsWith("The edit history could not be saved:"));
  EXPECT_NE(std::find_if(log_.begin(), log_.end(),
                         [&](const std::string& line) {
                           return line.starts_with("SaveHistory Exception: ") &&
                                  line.find(history.string()) != std::string::npos;
                         }),
            log_.end());

  const fs::path presets = window.Presets()->FileName();
  fs::create_directories(presets / "occupied");
  // The history's failure has just been reported and its folder still stands, yet the presets'
  // message must appear: the two are tracked separately.
  window.Action("actSavePreset3")->trigger();
  EXPECT_TRUE(window.lblInformation()->text().startsWith("The presets could not be saved:"));
  EXPECT_TRUE(window.lblInformation()->text().contains(QString::fromStdString(presets.string())));
  window.ShowInformation("Export finished");
  // Another slot goes to the same blocked file, so it counts as the same failure and stays silent.
  window.Action("actSavePreset4")->trigger();
  EXPECT_EQ(window.lblInformation()->text(), "Export finished");
}

TEST_F(HistoryWindow, TheCurvesEditorSitsOnItsPanelAndAClickAddsAPoint) {
  TfrmMorvanePhotosMain& window = Create();
  TCurvesEditorWidget* editor = window.CurvesEditorWidget();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->parentWidget(), window.SettingsPanels()->Content(pgCurves));
  EXPECT_EQ(editor->imgCurves()->geometry(), QRect(20, 36, 200, 200));
  EXPECT_TRUE(editor->ChannelButton(ccRGB)->isChecked());

  Press(editor->imgCurves(), {50, 60}, Qt::LeftButton, QEvent::MouseButtonPress);
  Press(editor->imgCurves(), {50, 60}, Qt::LeftButton, QEvent::MouseButtonRelease);
  // The curve's y runs upwards over 0 to 199, so a click at y 60 becomes 199 - 60 = 139. The new
  // point goes to the end of the list, at index 2.
  EXPECT_EQ(window.Panels().State().Curves[ccRGB].back(), (TPoint{50, 139}));
  // The node's corner lies 3 pixels left of and above the point: 20 + 50 - 3 = 67 and 36 + 60 - 3
  // = 93, with the picture starting at (20, 36).
  EXPECT_EQ(editor->Node(2)->pos(), QPoint(67, 93));
  // isHidden() tells of the node's own state, whereas isVisible() would also depend on its parents
  // being shown.
  EXPECT_FALSE(editor->Node(2)->isHidden());
  window.ControlsToParams();
  EXPECT_EQ(window.State().LomoProcessorParams.TonalCurvePoints[2], (TPoint{50, 139}));

  // The green channel shows its own straight list.
  editor->ChannelButton(ccG)->click();
  EXPECT_EQ(window.CurvesEditor().ActiveChannel(), ccG);
  EXPECT_TRUE(editor->Node(2)->isHidden());
  // The reset of the panel makes every list straight again.
  window.Action("aResetCurves")->trigger();
  // Green is still the active channel here, so a straight RGB list shows that the reset reaches
  // beyond the channel on view.
  EXPECT_EQ(window.Panels().State().Curves[ccRGB], IdentityCurvePoints());
}

}  // namespace
}  // namespace quintaro
