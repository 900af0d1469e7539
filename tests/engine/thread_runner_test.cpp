/*
 * Exercises background procedures with an optional finishing step, the joins that run four or
 * eight procedures at once, and the split of a stage's rows over eight workers. In the fixture the
 * test's own thread plays the UI thread: finishing steps wait in the queued dispatcher until that
 * thread pumps it or joins the live runners. Procedures capture test locals by reference, so each
 * test waits for them before its scope ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/stage_workers.h"
#include "engine/thread_runner.h"
#include "platform/log.h"
#include "platform/ui_dispatcher.h"

namespace quintaro {
namespace {

using namespace std::chrono_literals;

// Installs a queued dispatcher for the test's thread; joins every runner before removing it.
class ThreadRunerTest : public testing::Test {
 protected:
  void SetUp() override {
    dispatcher_ = std::make_shared<QueuedDispatcher>();
    InstallDispatcher(dispatcher_);
    // Runners can log from their own threads while the test reads, so both sides take log_lock_.
    SetLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> guard(log_lock_);
      log_.push_back(line);
    });
  }
  void TearDown() override {
    // Joining comes first because it serves finishing steps still queued, which needs the
    // dispatcher, and their failures go to the sink. The sink holds this, so it must be gone
    // before the fixture is destroyed.
    TThreadRuner::JoinLiveRunners();
    InstallDispatcher(nullptr);
    SetLogSink({});
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> guard(log_lock_);
    return log_;
  }
  std::shared_ptr<QueuedDispatcher> dispatcher_;
  std::mutex log_lock_;
  std::vector<std::string> log_;
};

TEST_F(ThreadRunerTest, RunWithoutFinishingStepReturnsAtOnceAndTheThreadEnds) {
  // The procedure cannot end before release is set, so the check that ran is still false does not
  // depend on timing. A Run that waited would hang here.
  std::atomic<bool> release{false}, ran{false};
  TThreadRuner::Run([&] {
    while (!release) std::this_thread::sleep_for(1ms);
    ran = true;
  });
  EXPECT_FALSE(ran);  // Run did not wait for the procedure
  release = true;
  TThreadRuner::JoinLiveRunners();
  EXPECT_TRUE(ran);
  EXPECT_EQ(TThreadRuner::LiveRunnerCount(), 0);
}

TEST_F(ThreadRunerTest, FinishingStepRunsOnTheUiThreadAfterTheProcedure) {
  std::atomic<bool> asyncDone{false}, finished{false};
  std::thread::id finishThread;
  // Starts as a non-null exception, so the final nullptr proves that the finishing step was handed
  // one.
  std::exception_ptr seen = std::make_exception_ptr(1);
  TThreadRuner::Run([&] { asyncDone = true; },
                    [&](std::exception_ptr failure) {
                      EXPECT_TRUE(asyncDone);
                      finishThread = std::this_thread::get_id();
                      seen = failure;
                      // Set last, so that whoever sees it true also finds the thread id and the
                      // failure already stored.
                      finished = true;
                    });
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return finished.load(); }));
  EXPECT_EQ(finishThread, std::this_thread::get_id());
  EXPECT_EQ(seen, nullptr);
}

TEST_F(ThreadRunerTest, FinishingStepLearnsOfAFailedProcedure) {
  std::atomic<bool> finished{false};
  std::string message;
  TThreadRuner::Run([] { throw std::runtime_error("decoder broke"); },
                    [&](std::exception_ptr failure) {
                      try {
                        // Rethrowing a null exception_ptr is undefined, and rethrowing is the way
                        // to reach the message inside.
                        if (failure) std::rethrow_exception(failure);
                      } catch (const std::exception& e) {
                        message = e.what();
                      }
                      finished = true;
                    });
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return finished.load(); }));
  EXPECT_EQ(message, "decoder broke");
}

TEST_F(ThreadRunerTest, FailuresWithNobodyToTellAreLogged) {
  TThreadRuner::Run([] { throw std::runtime_error("lost work"); });
  TThreadRuner::Run([] {}, [](std::exception_ptr) { throw std::runtime_error("bad finish"); });
  TThreadRuner::JoinLiveRunners();
  const auto log = Log();
  ASSERT_EQ(log.size(), 2u);
  // The two runners may log in either order, so the lines are searched as one string.
  const std::string all = log[0] + "|" + log[1];
  EXPECT_NE(all.find("lost work"), std::string::npos);
  EXPECT_NE(all.find("bad finish"), std::string::npos);
}

TEST_F(ThreadRunerTest, JoiningAtShutDownServesTheFinishingStepsOnTheUiThread) {
  std::atomic<int> finished{0};
  for (int i = 0; i < 5; ++i)
    TThreadRuner::Run([] { std::this_thread::sleep_for(5ms); },
                      [&](std::exception_ptr) { ++finished; });
  TThreadRuner::JoinLiveRunners();  // would hang without serving the queue
  EXPECT_EQ(finished, 5);
  EXPECT_EQ(TThreadRuner::LiveRunnerCount(), 0);
}

// Each procedure waits until all have started, which only happens when they run at once.
std::vector<TThreadRuner::Procedure> MeetingProcedures(int count, std::atomic<int>& arrived,
                                                       std::atomic<int>& met) {
  std::vector<TThreadRuner::Procedure> procedures;
  // count is copied because the procedures run after this function has returned; arrived and met
  // refer to the caller's counters and must outlive them.
  for (int i = 0; i < count; ++i)
    procedures.push_back([&, count] {
      ++arrived;
      // The deadline turns a one-after-the-other run into a failed count instead of a hang: the
      // first procedure would give up with arrived at 1.
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (arrived < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100us);
      if (arrived == count) ++met;
    });
  return procedures;
}

TEST(ThreadRunerJoin, JoinEightRunsAllProceduresAtOnce) {
  std::atomic<int> arrived{0}, met{0};
  auto p = MeetingProcedures(8, arrived, met);
  TThreadRuner::Join8(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
  EXPECT_EQ(met, 8);
}

TEST(ThreadRunerJoin, JoinFourRunsAllProceduresAtOnce) {
  std::atomic<int> arrived{0}, met{0};
  auto p = MeetingProcedures(4, arrived, met);
  TThreadRuner::Join4(p[0], p[1], p[2], p[3]);
  EXPECT_EQ(met, 4);
}

TEST(ThreadRunerJoin, AFailedProcedureIsRethrownAfterAllHaveEnded) {
  std::atomic<int> completed{0};
  auto slow = [&] {
    // The delay lets the failure come first; a join that rethrew at once would leave completed
    // below 3.
    std::this_thread::sleep_for(20ms);
    ++completed;
  };
  EXPECT_THROW(TThreadRuner::Join4(slow, [] { throw std::runtime_error("band"); }, slow, slow),
               std::runtime_error);
  EXPECT_EQ(completed, 3);
}

TEST(StageWorkers, EveryRowBelongsToExactlyOneBand) {
  for (int height : {20, 5, 8, 0, 1081}) {
    SCOPED_TRACE(height);
    // The counters are atomic because a faulty split could let two workers visit the same row at
    // once.
    std::vector<std::atomic<int>> visits(static_cast<std::size_t>(height));
    QuarterFlags flags;
    RunStageWorkers(flags, [&](int quarter) {
      const RowRange rows = StageBandRows(height, quarter);
      for (int y = rows.begin; y < rows.end; ++y) ++visits[y];
    });
    EXPECT_TRUE(AllQuartersDone(flags));
    for (int y = 0; y < height; ++y) EXPECT_EQ(visits[y], 1) << "row " << y;
  }
  EXPECT_EQ(StageBandRows(20, 1), (RowRange{0, 2}));
  // 20 / 8 gives 2 rows to each of the bands 1 to 7, and band 8 takes the remaining 6. With 5 rows
  // the quotient is 0, so band 8 gets them all.
  EXPECT_EQ(StageBandRows(20, 7), (RowRange{12, 14}));
  EXPECT_EQ(StageBandRows(20, 8), (RowRange{14, 20}));
  for (int q = 1; q <= 7; ++q) EXPECT_TRUE(StageBandRows(5, q).Empty());
  EXPECT_EQ(StageBandRows(5, 8), (RowRange{0, 5}));
}

TEST(StageWorkers, AFailedBandStillSetsItsFlagAndIsRethrownAtTheWait) {
  QuarterFlags flags;
  std::atomic<int> finished{0};
  EXPECT_THROW(RunStageWorkers(flags,
                               [&](int quarter) {
                                 if (quarter == 3) throw std::runtime_error("band 3");
                                 // The seven other bands outlast the failing one, so finished
                                 // shows that the wait covered them too.
                                 std::this_thread::sleep_for(5ms);
                                 ++finished;
                               }),
               std::runtime_error);
  EXPECT_TRUE(AllQuartersDone(flags));
  EXPECT_EQ(finished, 7);
}

}  // namespace
}  // namespace quintaro
