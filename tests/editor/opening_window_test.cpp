/*
 * Drives the main window through opening pictures: the history a first opening leaves, the open
 * dialog, the commands' keys and hints, and stepping through the folder. The window, the picture
 * folder and the dispatcher come from the shared PreviewWindow fixture. A step made while Ctrl is
 * down leaves a load pending, which the release of Ctrl or a command then starts. Loads finish
 * through Qt events and queued calls, so a test that waits for one must keep both running.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTimer>

#include <chrono>
#include <thread>

#include "engine/record_file.h"
#include "filmroll/film_roll_form.h"
#include "platform/atomic_file.h"
#include "preview_window_fixture.h"
#include "services/sidecars/edit_geometry.h"
#include "services/sidecars/sidecar_names.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::PreviewWindow;

using OpeningWindow = PreviewWindow;

// The event goes to the application object itself, so no widget needs the focus. sendEvent
// delivers it before returning.
void SendKey(QEvent::Type type, int key) {
  QKeyEvent event(type, key, Qt::NoModifier);
  QCoreApplication::sendEvent(qApp, &event);
}

TEST_F(OpeningWindow, AFirstOpeningLeavesAnAllZeroEntryAndTheResetRecord) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  window.State().sFileName.clear();
  const fs::path picture = pictures_ / "a.jpg";
  OpenPicture(window, picture);
  EXPECT_EQ(window.State().sFileName, picture);
  const RecordFileContent history = ReadRecordFile(HistoryFileName(picture));
  // The size is checked besides the records, so extra bytes after them would fail too. The second
  // record differs from the first because ZeroParams is not all zero.
  ASSERT_EQ(fs::file_size(HistoryFileName(picture)), 2 * sizeof(TLomoProcessorParamsV2));
  ASSERT_EQ(history.records.size(), 2u);
  EXPECT_EQ(history.records[0], TLomoProcessorParamsV2{});
  EXPECT_EQ(history.records[1], window.State().ZeroParams);
  EXPECT_FALSE(window.State().PhotoZoomedIn);
}

TEST_F(OpeningWindow, TheOpenDialogStartsBesideTheOpenPictureAndListsItsPicturesInAnyCase) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  for (const char* name : {"IMG_0001.JPG", "b.jpeg", "c.Nef", "notes.txt"}) WriteFileAtomically(pictures_ / name, "x");
  // Filled by cutting the patterns out of the filter's text: "X (*.a *.b)" gives "*.a *.b)" after
  // the parenthesis, loses its last character and is split at the space into "*.a" and "*.b".
  QStringList listed;
  QString folder;
  bool seen = false;
  // trigger() below does not return while the modal dialog is open, so this look at it is queued
  // first and runs inside the dialog's own event loop. The reject() ends that loop; without it the
  // test would hang.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    folder = dialog->directory().absolutePath();
    // The dialog's own flags and the shown filter decide what it lists.
    listed = dialog->directory().entryList(dialog->selectedNameFilter().section('(', 1).chopped(1).split(' '),
                                           dialog->filter() | QDir::Files, QDir::Name);
    dialog->reject();
  });
  window.Action("actLoadFile")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_EQ(fs::path(folder.toStdString()), pictures_.path());
  // Upper case sorts before lower case by name, hence IMG_0001.JPG first; notes.txt is filtered
  // out.
  EXPECT_EQ(listed, (QStringList{"IMG_0001.JPG", "a.jpg", "b.jpeg", "c.Nef"}));
}

TEST_F(OpeningWindow, TheCommandsCarryTheirKeysAndHints) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  struct Row {
    const char* name;
    QKeySequence keys;
    const char* hint;
  };
  const Row rows[] = {
      {"actLoadFile", QKeySequence(Qt::CTRL | Qt::Key_O), "Open"},
      {"actRawReload", {}, "Reload using Kelvaro"},
      {"actNextFileFromTheFolder", QKeySequence(Qt::CTRL | Qt::Key_Right), "Load next file from the folder Ctrl + Right"},
      {"actPriorFileFormTheFolder", QKeySequence(Qt::CTRL | Qt::Key_Left), "Load prior file from the folder Ctrl + Left"},
  };
  for (const Row& row : rows) {
    const QAction* action = window.Action(row.name);
    ASSERT_NE(action, nullptr) << row.name;
    EXPECT_EQ(action->shortcut(), row.keys);
    EXPECT_EQ(action->toolTip(), row.hint);
  }
}

TEST_F(OpeningWindow, SteppingWaitsForTheWorkerAndLoadsOnTheReleaseOfCtrl) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  SaveBitmapAsJpeg(Bitmap(40, 30), pictures_ / "b.jpg");
  OpenPicture(window, pictures_ / "a.jpg");
  window.show();  // the film roll shows over it
  window.frmFolder()->ShowImagesFromTheFolder();
  ASSERT_EQ(window.frmFolder()->Model().CurrentIndex(), 0);
  // Only the flag is set, no worker is started here: the step must then leave no load pending.
  window.State().ThreadRunning = true;
  window.actNextFileFromTheFolder();
  EXPECT_FALSE(window.Stepper().LoadPending());
  window.State().ThreadRunning = false;

  SendKey(QEvent::KeyPress, Qt::Key_Control);
  window.actNextFileFromTheFolder();
  EXPECT_TRUE(window.Stepper().LoadPending());
  SendKey(QEvent::KeyRelease, Qt::Key_Control);
  // Waits at most 50 rounds, each serving Qt events, then the queued calls, then sleeping 5 ms so
  // that a worker thread gets time. It ends as soon as b.jpg is the open picture.
  for (int i = 0; i < 50 && window.State().sFileName.filename() != "b.jpg"; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    dispatcher_->ProcessQueuedCalls();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(window.State().sFileName.filename(), "b.jpg");
  // The film roll that shows marks the picture the step opened.
  EXPECT_EQ(window.frmFolder()->Model().CurrentIndex(), 1);
  EXPECT_TRUE(window.frmFolder()->Model().Selected(1));
  EXPECT_FALSE(window.frmFolder()->Model().Selected(0));
}

// Ctrl still held after a step, the stepped picture is the one on screen (its quick preview):
// a command opens it first and acts on it. The turn went to the picture still open behind
// the preview, whose opening then set the folder back, and the step was lost.
TEST_F(OpeningWindow, ACommandWhileCtrlIsHeldAfterAStepActsOnTheSteppedPicture) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  const fs::path a = pictures_ / "a.jpg", b = pictures_ / "b.jpg";
  SaveBitmapAsJpeg(Bitmap(40, 30), b);
  OpenPicture(window, a);
  SendKey(QEvent::KeyPress, Qt::Key_Control);
  window.actNextFileFromTheFolder();
  ASSERT_TRUE(window.Stepper().LoadPending());
  window.Action("actRotateRight")->trigger();
  // The name has changed by the time trigger() returns, but the opening may still be running, so
  // the angles are read after OpeningEnded.
  EXPECT_EQ(window.State().sFileName, b);
  ASSERT_TRUE(OpeningEnded(window));
  EXPECT_EQ(window.State().sFileName, b);
  EXPECT_EQ(window.State().Geometry.OrientationCorectionAngle, 270);
  EXPECT_EQ(ReadGeometryFile(GeometryFileName(b)).geometry.OrientationCorectionAngle, 270);
  EXPECT_EQ(ReadGeometryFile(GeometryFileName(a)).geometry.OrientationCorectionAngle, 0);
  // The release of Ctrl opens nothing more.
  const std::uint64_t openings = window.Loader().Generation();
  SendKey(QEvent::KeyRelease, Qt::Key_Control);
  // The condition never holds, so the pump lasts its full 50 ms and gives a second opening time to
  // show up in the generation.
  dispatcher_->PumpUntil([] { QCoreApplication::processEvents(); return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(window.Loader().Generation(), openings);
  EXPECT_EQ(window.State().sFileName, b);
}

}  // namespace
}  // namespace quintaro
