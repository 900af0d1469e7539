/*
 * Runs the film strip over a plain window and checks its place, thumbnails, selection, delayed
 * opening and export commands. The Strip fixture plays the host: its callbacks supply the folder
 * list and the thumbnails, and note in vectors what the form asked for. Nothing waits on real
 * delays: timed actions run when After moves the manual clock, and finished thumbnails are placed
 * when a test pumps the queued dispatcher.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filmroll/film_roll_form.h"
#include "filmroll/thumbnail_view_widget.h"
#include "manual_clock.h"
#include "platform/image_file.h"
#include "platform/ui_dispatcher.h"
#include "qt_application.h"
#include "services/film_roll/film_roll_layout.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Application;
using testing_support::ManualClock;

// Press and release at the same point, so no drag arises. The release names the left button as its
// cause but reports none as still held, as Qt does for a real click.
void Click(QWidget* widget, int x, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF at(x, 50);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      modifiers);
  QApplication::sendEvent(widget, &release);
}

// A strip over a 1920 x 1040 window, with a folder of 50 pictures whose 30th is open and
// whose thumbnails are made by the test (picture 25 cannot be read).
struct Strip {
  // Shared, because it is installed for the program while the tests also pump it directly.
  std::shared_ptr<QueuedDispatcher> dispatcher = std::make_shared<QueuedDispatcher>();
  ManualClock clock;
  // Stands before the window because members are initialised in order and a QWidget needs the
  // application first.
  QApplication& application = Application();
  QWidget window;
  std::vector<fs::path> files;
  // An index into files, counted from 0. The FolderList callback reads both when it is called, so
  // a test may change them before showing the strip.
  int current = 30;
  std::vector<fs::path> opened;
  std::vector<int> keys;
  std::vector<TExportTarget> dialogs;
  std::unique_ptr<TfrmFolder> strip;

  Strip() {
    // Installed before the strip is made, so that its thumbnails arrive through this queue from
    // the start.
    InstallDispatcher(dispatcher);
    for (int i = 0; i < 50; ++i) files.push_back("/photos/p" + std::to_string(i) + ".jpg");
    window.resize(1920, 1040);
    window.show();
    TFilmRollHost host;
    host.owner = &window;
    host.clock = &clock;
    host.thumbnailThreads = 2;
    host.FolderList = [this] { return TFolderListSnapshot{files, current}; };
    host.FileLoad = [this](const fs::path& file) { opened.push_back(file); };
    host.KeyDown = [this](QKeyEvent* event) { keys.push_back(event->key()); };
    host.GetSettings = [this](TExportTarget target) {
      dialogs.push_back(target);
      return TExportSettings{};  // cancelled
    };
    // Makes pictures without touching the disk, as the paths do not exist. It captures nothing and
    // so shares no state of the fixture with the thumbnail threads.
    host.MakeThumbnail = [](const fs::path& file) {
      if (file == "/photos/p25.jpg") throw ImageError("unreadable");
      return Bitmap(150, 100);
    };
    strip = std::make_unique<TfrmFolder>(std::move(host));
  }
  ~Strip() {
    // The strip goes first, while the window, the clock and the vectors its callbacks use are
    // still alive and the dispatcher is still installed.
    strip.reset();
    InstallDispatcher(nullptr);
  }
  // Counts the thumbnails that the form itself holds; a failed or pending one is null and does not
  // count.
  int Placed() const {
    int placed = 0;
    for (int i = 0; i < 50; ++i) placed += strip->Thumbnail(i).isNull() ? 0 : 1;
    return placed;
  }
  // Moves the clock on and runs what came due.
  void After(std::chrono::milliseconds duration) {
    // Advancing the clock runs nothing by itself; the due actions run in the next call, on this
    // thread.
    clock.Advance(duration);
    strip->RunDueDelays();
  }
};

TEST(FilmRollForm, ShowsAsAChildOverTheWindowsBottomWithTheCurrentPictureAndItsNeighbours) {
  Strip s;
  EXPECT_FALSE(s.strip->isVisible());
  s.strip->ShowImagesFromTheFolder();
  EXPECT_FALSE(s.strip->isWindow());
  const TFilmRollRect r = FilmRollGeometry(1920, 1040);
  EXPECT_EQ(s.strip->geometry(), QRect(r.Left, r.Top, r.Width, r.Height));
  // Thumbnails 20 to 40 are placed, but 25 that could not be read.
  ASSERT_TRUE(s.dispatcher->PumpUntil([&] {
    // 20 to 40 are 21 pictures, less the failed 25 makes 20. The failure is awaited too, since the
    // count alone does not show that 25 has been tried.
    return s.strip->Model().State(24) == TThumbnailState::tsLoaded &&
           s.strip->Model().State(25) == TThumbnailState::tsFailed && s.Placed() == 20;
  }));
  // Both ends of the range, ten to either side of picture 30; 19 is the first one outside it.
  EXPECT_TRUE(s.strip->Thumbnail(20).isNull() == false && s.strip->Thumbnail(40).isNull() == false);
  EXPECT_TRUE(s.strip->Thumbnail(19).isNull());
  EXPECT_EQ(s.strip->gbrThumbnailScroller()->value(), 30 * kThumbnailStep);
  EXPECT_EQ(s.strip->Model().SelectedIndexes(), std::vector<int>{30});
  EXPECT_EQ(s.strip->btnSelectAll()->toolTip(), "Select all");
  EXPECT_EQ(s.strip->btnSave()->toolTip(), "Export selected images");
}

TEST(FilmRollForm, AClickOpensThePictureHalfASecondLaterAndCtrlClicksOpenNothing) {
  Strip s;
  s.strip->ShowImagesFromTheFolderWithAutoHide();
  TThumbnailView* view = s.strip->imgThumbnails();
  // The view starts at picture 30 (or as far right as the strip goes).
  const int first = s.strip->Model().Position() / kThumbnailStep;
  // One step plus 10 pixels falls within the second thumbnail in view, hence first + 1 below.
  Click(view, kThumbnailStep + 10);
  // 499 ms and then 1 ms pin the delay to exactly 500 ms.
  s.After(499ms);
  EXPECT_TRUE(s.opened.empty());
  s.After(1ms);
  EXPECT_EQ(s.opened, std::vector<fs::path>{s.files[static_cast<std::size_t>(first + 1)]});
  // Besides opening nothing, a Ctrl click ends the automatic hiding the strip was shown with.
  Click(view, 2 * kThumbnailStep + 10, Qt::ControlModifier);
  EXPECT_FALSE(s.strip->Model().Autohide());
  s.After(1s);
  // A full second is twice the delay, and the count still holds just the plain click's picture.
  EXPECT_EQ(s.opened.size(), 1u);
  // Ctrl+A's command: with two selected the current picture alone stays; then all are
  // selected, and its hint says what comes next.
  s.strip->aSelectAll()->trigger();
  EXPECT_EQ(s.strip->Model().SelectedIndexes(), std::vector<int>{30});
  EXPECT_EQ(s.strip->btnSelectAll()->toolTip(), "Select all");
  s.strip->aSelectAll()->trigger();
  EXPECT_EQ(s.strip->Model().SelectedCount(), 50);
  EXPECT_EQ(s.strip->btnSelectAll()->toolTip(), "Select one");
}

TEST(FilmRollForm, WheelKeysAndACancelledExport) {
  Strip s;
  // Starting at the left end makes the scroller's value after one notch exactly one step.
  s.current = 0;
  s.strip->ShowImagesFromTheFolder();
  // An angle of -120 is one notch of a common wheel, turned towards the user.
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(s.strip->gbrThumbnailScroller(), &wheel);
  EXPECT_EQ(s.strip->gbrThumbnailScroller()->value(), kThumbnailStep);
  // The thumbnails come into view 100 ms after the scrolling stopped.
  s.After(100ms);
  // The ten neighbours of picture 0 end at 10, so 11 is asked for only after the step to picture
  // 1. It is still loading because the dispatcher has not been pumped.
  EXPECT_EQ(s.strip->Model().State(11), TThumbnailState::tsLoading);

  QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
  QApplication::sendEvent(s.strip->imgThumbnails(), &key);
  // A key pressed in the thumbnail view is handed on to the host.
  EXPECT_EQ(s.keys, std::vector<int>{Qt::Key_B});

  // The action asks for the folder target, while Export takes its target from the caller. Both get
  // a cancelled record back, so no export starts and the action stays usable.
  s.strip->actExportSelected()->trigger();
  s.strip->Export(TExportTarget::etPicasa);
  EXPECT_EQ(s.dialogs, (std::vector<TExportTarget>{TExportTarget::etFolder, TExportTarget::etPicasa}));
  EXPECT_FALSE(s.strip->ExportRunning());
  EXPECT_TRUE(s.strip->actExportSelected()->isEnabled());

  // Stopped: nothing is placed or asked for any more.
  s.strip->StopWorkers();
  const int placed = s.Placed();
  // A longer list gives the strip a reason to ask for more when it is shown again.
  s.files.push_back("/photos/new.jpg");
  s.strip->ShowImagesFromTheFolder();
  // Delivers whatever the workers had queued before they stopped; even that must not be placed
  // now.
  s.dispatcher->ProcessQueuedCalls();
  EXPECT_EQ(s.Placed(), placed);
}

}  // namespace
}  // namespace quintaro
