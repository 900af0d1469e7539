/*
 * Tests handing calls from a worker thread to the UI thread, which here is the thread running the
 * tests. A call made on the UI thread runs at once; one from a worker is queued, and the worker
 * blocks until it has run or thrown. The queue is served either by Qt's event loop, through
 * SpinUntil, or by ProcessQueuedCalls.
 */
#include "platform/qt/qt_ui_dispatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace quintaro {
namespace {

// QCoreApplication keeps references to argc and argv, so all of them are static. The first call
// creates it, and each test calls this before it makes a dispatcher.
QCoreApplication& Application() {
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

// Runs the event loop until `done` or ten seconds passed.
bool SpinUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

TEST(QtUiDispatcher, RunsOnTheUiThreadInlineThere) {
  Application();
  QtUiDispatcher dispatcher;
  EXPECT_TRUE(dispatcher.IsUiThread());
  int runs = 0;
  dispatcher.RunOnUiThread([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST(QtUiDispatcher, AWorkersCallRunsThroughTheEventLoopAndTheWorkerWaitsForIt) {
  Application();
  QtUiDispatcher dispatcher;
  std::atomic<bool> workerDone = false;
  std::thread::id ranOn;
  bool finishedBeforeReturn = false;
  std::thread worker([&] {
    bool ran = false;
    dispatcher.RunOnUiThread([&] {
      ranOn = std::this_thread::get_id();
      ran = true;
    });
    // Copied on the worker right after the call returns: it is true only if the queued function
    // had already finished. The function also writes to locals of this lambda, which is sound only
    // because of that wait.
    finishedBeforeReturn = ran;
    EXPECT_FALSE(dispatcher.IsUiThread());
    workerDone = true;
  });
  EXPECT_TRUE(SpinUntil([&] { return workerDone.load(); }));
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(finishedBeforeReturn);
}

TEST(QtUiDispatcher, AUiWaitOutsideTheEventLoopServesTheQueue) {
  Application();
  QtUiDispatcher dispatcher;
  std::atomic<int> calls = 0;
  std::atomic<bool> workerDone = false;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) dispatcher.RunOnUiThread([&] { ++calls; });
    workerDone = true;
  });
  // No event loop here: only ProcessQueuedCalls runs them.
  QElapsedTimer clock;
  clock.start();
  // One pass would not do: the worker blocks in each call, so the second is queued only after the
  // first has run.
  while (!workerDone && clock.elapsed() < 10000) {
    dispatcher.ProcessQueuedCalls();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  EXPECT_EQ(calls, 3);
  QCoreApplication::processEvents();  // the posted wake-ups find an empty queue
}

TEST(QtUiDispatcher, AFailingCallFailsInTheWorker) {
  Application();
  QtUiDispatcher dispatcher;
  std::atomic<bool> caught = false, workerDone = false;
  std::thread worker([&] {
    try {
      // Thrown on the UI thread, but it has to arrive in the worker's catch and not escape through
      // the event loop.
      dispatcher.RunOnUiThread([] { throw std::runtime_error("no"); });
    } catch (const std::runtime_error&) {
      caught = true;
    }
    workerDone = true;
  });
  EXPECT_TRUE(SpinUntil([&] { return workerDone.load(); }));
  worker.join();
  EXPECT_TRUE(caught);
}

}  // namespace
}  // namespace quintaro
