/*
 * Drives RunCloseSequence through callbacks that record their names, then checks which steps ran,
 * in what order, and what reached the log. The fixture routes log text into a locked list and
 * installs a dispatcher whose queued calls run on the test's thread. One test closes against a
 * real worker thread and real time, while the other two use a manual clock and fixed busy answers.
 * Steps left unset in a test are expected to be skipped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <latch>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "editor/session/close_sequence.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "manual_clock.h"
#include "platform/log.h"
#include "platform/ui_dispatcher.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// Log lines of the test, and a queued dispatcher whose UI thread is the test's.
class CloseSequence : public testing::Test {
 protected:
  void SetUp() override {
    InstallDispatcher(dispatcher_);
    SetLogSink([this](const std::string& text) {
      std::lock_guard<std::mutex> lock(log_lock_);
      log_.push_back(text);
    });
  }
  // The sink captures this fixture, so it has to be removed before log_ and its lock are
  // destroyed.
  void TearDown() override {
    SetLogSink({});
    InstallDispatcher(nullptr);
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> lock(log_lock_);
    return log_;
  }

  std::shared_ptr<QueuedDispatcher> dispatcher_ = std::make_shared<QueuedDispatcher>();
  testing_support::TempFolder temp_;
  std::mutex log_lock_;
  std::vector<std::string> log_;
};

TEST_F(CloseSequence, WaitsForARunningPreviewAndKeepsItsFinishedResult) {
  // The preview worker is computing when the window closes; it hands its result over and
  // clears the busy flag through a synchronised call, as the real one does.
  bool busy = true;
  // Starts at 4 x 3, so a saved size of 64 x 48 can only come from the worker's result.
  Bitmap shown(4, 3);
  // Released by Hide, which runs inside the close sequence, so the worker cannot hand over its
  // result before closing has begun.
  std::latch closing(1);
  std::thread worker([&] {
    closing.wait();
    Bitmap finished(64, 48);
    finished.Row(0)[0] = 200;
    Dispatcher().RunOnUiThread([&] {
      shown = finished;
      busy = false;
    });
  });
  const std::thread::id ui = std::this_thread::get_id();
  std::thread::id savedOn;
  std::vector<std::string> steps;
  TCloseSteps close;
  close.Hide = [&] {
    steps.push_back("hide");
    closing.count_down();
  };
  // A plain bool is enough because the worker clears it through the dispatcher, so it is read and
  // written on the UI thread alone.
  close.WorkersBusy = [&] { return busy; };
  close.ClearTempFolder = [&](bool keepLastPicture) {
    steps.push_back(keepLastPicture ? "temp but last.jpg" : "temp");
  };
  close.SaveLastPicture = [&] {
    steps.push_back("last.jpg");
    savedOn = std::this_thread::get_id();
    SaveBitmapAsJpeg(shown, temp_ / "last.jpg");
  };
  close.CheckForNewVersion = [&] { steps.push_back("version"); };
  close.CheckForNewInstaller = [&] { steps.push_back("installer"); };
  const TCloseOutcome outcome = RunCloseSequence(close, SystemClock());
  // The join has to follow the sequence: before it the latch is still closed and nobody serves the
  // worker's synchronised call, so joining earlier would hang.
  worker.join();
  EXPECT_TRUE(outcome.workersFinished);
  EXPECT_EQ(steps, (std::vector<std::string>{"hide", "last.jpg", "temp but last.jpg", "version", "installer"}));
  EXPECT_EQ(savedOn, ui);
  Bitmap last;
  ASSERT_TRUE(LoadJpegToBitmap(last, temp_ / "last.jpg"));
  EXPECT_EQ(last.Width(), 64);
  EXPECT_EQ(last.Height(), 48);
  EXPECT_TRUE(Log().empty());
}

TEST_F(CloseSequence, AStuckWorkerCostsTenSecondsAndLastJpgButNotTheRest) {
  testing_support::ManualClock clock;
  bool saved = false;
  int checks = 0;
  TCloseSteps close;
  // Never turns false, so the wait can end only at its own limit.
  close.WorkersBusy = [] { return true; };
  close.SaveLastPicture = [&] { saved = true; };
  // Starts empty to tell a step that never ran from one called with false; both would look alike
  // in a plain bool.
  std::optional<bool> keptLastPicture;
  close.ClearTempFolder = [&](bool keep) { keptLastPicture = keep; };
  close.CheckForNewVersion = [&] { ++checks; };
  close.CheckForNewInstaller = [&] { ++checks; };
  const auto start = clock.Now();
  const TCloseOutcome outcome = RunCloseSequence(close, clock);
  EXPECT_FALSE(outcome.workersFinished);
  EXPECT_EQ(clock.Sleeps(), kCloseWaitSteps);
  EXPECT_EQ(clock.Now() - start, std::chrono::milliseconds(10100));
  EXPECT_FALSE(saved);
  EXPECT_EQ(keptLastPicture, false);  // an earlier one is not shown as this result
  EXPECT_EQ(checks, 2);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_NE(Log()[0].find("last.jpg"), std::string::npos) << Log()[0];
}

TEST_F(CloseSequence, EachStepFailsOnItsOwn) {
  testing_support::ManualClock clock;
  std::vector<std::string> ran;
  TCloseSteps close;
  close.Hide = [&] { ran.push_back("hide"); };
  close.WorkersBusy = [] { return false; };
  close.FlushPendingHistory = [&] {
    ran.push_back("history");
    throw std::runtime_error("history folder is read-only");
  };
  close.StopFileWorkers = [&] { ran.push_back("export"); };
  // The flag is true here although saving threw: it follows the workers having finished, not the
  // success of the save.
  close.ClearTempFolder = [&](bool keepLastPicture) {
    ran.push_back(keepLastPicture ? "temp but last.jpg" : "temp");
    throw std::runtime_error("temp is busy");
  };
  close.SaveLastPicture = [&] {
    ran.push_back("last.jpg");
    throw std::runtime_error("disk full");
  };
  close.CheckForNewVersion = [&] {
    ran.push_back("version");
    throw std::runtime_error("offline");
  };
  close.CheckForNewInstaller = [&] { ran.push_back("installer"); };
  EXPECT_TRUE(RunCloseSequence(close, clock).workersFinished);
  EXPECT_EQ(clock.Sleeps(), 0);
  // last.jpg is written before the folder is emptied, so a full disk keeps the earlier one.
  EXPECT_EQ(ran, (std::vector<std::string>{"hide", "history", "export", "last.jpg", "temp but last.jpg", "version",
                                           "installer"}));
  // One line for each of the four throwing steps, in the order they ran; an exception neither
  // stops the later steps nor changes workersFinished.
  EXPECT_EQ(Log(), (std::vector<std::string>{"CloseQuery Error: history folder is read-only",
                                             "CloseQuery Error: disk full", "CloseQuery Error: temp is busy",
                                             "CloseQuery Error: offline"}));
}

}  // namespace
}  // namespace quintaro
