#include "platform/ui_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace quintaro {
namespace {

// A failing call reaches the worker that asked for it, and the queue serves the next call.
TEST(QueuedDispatcher, AFailingCallFailsInTheWorkerAndTheQueueGoesOn) {
  QueuedDispatcher ui;
  std::string caught;
  std::atomic<bool> done = false;
  bool laterCallRan = false;
  std::thread worker([&] {
    try {
      ui.RunOnUiThread([] { throw std::runtime_error("no room"); });
    } catch (const std::runtime_error& error) {
      caught = error.what();
    }
    ui.RunOnUiThread([&] { laterCallRan = true; });
    done = true;
  });
  EXPECT_TRUE(ui.PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(caught, "no room");
  EXPECT_TRUE(laterCallRan);
}

TEST(QueuedDispatcher, OnTheUiThreadACallRunsInlineAndItsFailurePropagates) {
  QueuedDispatcher ui;
  EXPECT_THROW(ui.RunOnUiThread([] { throw std::logic_error("inline"); }), std::logic_error);
}

}  // namespace
}  // namespace quintaro
