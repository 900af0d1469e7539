/*
 * Checks that a raised termination signal reaches the callback through the Qt event loop, once per
 * raise, and not inside the signal handler.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <vector>

#include "platform/qt/termination_signals.h"
#include "qt_application.h"

namespace quintaro {
namespace {

TEST(TerminationSignals, ArriveOnTheUiThreadThroughTheEventLoop) {
  testing_support::Application();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    std::vector<int> received;
    QEventLoop loop;
    {
      // Must exist before raise, because the default action of these signals would end the test
      // process.
      TTerminationSignals handlers([&](int number) {
        received.push_back(number);
        loop.quit();
      });
      ASSERT_EQ(::raise(signal), 0);
      EXPECT_TRUE(received.empty());  // nothing runs inside the handler
      QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a bound, not a wait
      loop.exec();
    }
    EXPECT_EQ(received, std::vector<int>{signal});
  }
}

}  // namespace
}  // namespace quintaro
