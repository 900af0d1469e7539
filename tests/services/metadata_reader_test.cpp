/*
 * Checks the order in which a MetadataReader works when requests, a warm-up and queued writes
 * overlap. Fake read functions replace ExifTool, gates hold a worker at a chosen point, and the
 * test thread plays the UI thread by pumping a queued dispatcher. Results only arrive while it
 * pumps, so most waits are pump loops and not plain sleeps. Each test uses its own write queue
 * instead of the program's shared one. The reader is declared after everything its callbacks use,
 * so it stops first.
 */
#include "services/metadata/metadata_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "platform/log.h"
#include "platform/ui_dispatcher.h"
#include "services/metadata/metadata_model.h"
#include "services/exiftool/metadata_write_queue.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A door the worker waits at until the test opens it.
class Gate {
 public:
  // The flag is set under the lock, so a worker about to wait cannot miss it. The gate never
  // closes again: anyone who comes after Open walks straight through.
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Testing the flag covers both a gate opened before the wait and wake-ups without a
    // notification.
    opened_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// The test thread is the UI thread; workers reach it through the queue the test pumps.
struct QueuedUi {
  std::shared_ptr<QueuedDispatcher> ui = std::make_shared<QueuedDispatcher>();
  // Installed for the lifetime of this object, so the dispatcher is removed even when a failed
  // ASSERT leaves the test early. Declare it before the reader, so that the reader is destroyed
  // while it is still in place.
  QueuedUi() { InstallDispatcher(ui); }
  ~QueuedUi() { InstallDispatcher(nullptr); }
};

// A read function that records what it read and answers with the picture's file name.
struct RecordingRead {
  std::mutex mutex;
  std::vector<std::string> read;
  std::function<void(const fs::path&)> before;
  // The returned function keeps `this`, so the recorder must outlive the reader that uses it.
  MetadataReader::ReadFunction Function() {
    return [this](const fs::path& picture) {
      // Runs before the lock is taken. A hook that blocks at a gate would otherwise also block
      // Read() on the test thread.
      if (before) before(picture);
      std::lock_guard<std::mutex> lock(mutex);
      read.push_back(picture.filename().string());
      TMetadataMap tags;
      tags.Add("File Name", QString::fromStdString(picture.filename().string()));
      return tags;
    };
  }
  std::vector<std::string> Read() {
    std::lock_guard<std::mutex> lock(mutex);
    return read;
  }
};

ProcessResult Succeeded() {
  ProcessResult result;
  result.end = ProcessEnd::Exited;
  result.exitCode = 0;
  return result;
}

TEST(MetadataReader, DeliversOnTheUiThreadAndDropsOvertakenRequests) {
  QueuedUi ui;
  Gate firstRead;
  std::atomic<bool> firstStarted = false;
  RecordingRead reads;
  reads.before = [&](const fs::path& picture) {
    if (picture.filename() == "a.jpg") {
      firstStarted = true;
      firstRead.Pass();
    }
  };
  TMetadataWriteQueue writes;
  std::vector<MetadataReadResult> delivered;
  bool onUiThread = true;
  const std::thread::id uiThread = std::this_thread::get_id();
  MetadataReader reader(
      [&](const MetadataReadResult& result) {
        onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
        delivered.push_back(result);
      },
      reads.Function(), &writes);

  reader.Read(1, "/p/a.jpg");
  // The read of a must have begun before b and c are asked for; otherwise they could replace it
  // while it was still waiting, and it would never run.
  ASSERT_TRUE(ui.ui->PumpUntil([&] { return firstStarted.load(); }));
  reader.Read(2, "/p/b.jpg");
  reader.Read(3, "/p/c.jpg");  // replaces b, which never runs
  firstRead.Open();
  // A zero timeout turns WaitUntilIdle into a question. A real wait would block the thread that
  // the worker needs for its delivery.
  ASSERT_TRUE(ui.ui->PumpUntil([&] { return !delivered.empty() && reader.WaitUntilIdle(0ms); }));
  // Runs whatever is left in the queue, so a late result for a would show up in the count below.
  ui.ui->ProcessQueuedCalls();
  EXPECT_EQ(reads.Read(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
  ASSERT_EQ(delivered.size(), 1u);  // a's result was overtaken by c
  EXPECT_EQ(delivered[0].generation, 3u);
  EXPECT_EQ(delivered[0].picture, fs::path("/p/c.jpg"));
  EXPECT_TRUE(delivered[0].succeeded);
  EXPECT_EQ(delivered[0].tags.Value("File Name"), "c.jpg");
  EXPECT_TRUE(onUiThread);
}

TEST(MetadataReader, AFailedReadIsLoggedAndDeliveredAsAFailure) {
  testing_support::LogCapture logged;
  TMetadataWriteQueue writes;
  std::vector<MetadataReadResult> delivered;
  std::mutex deliveredLock;
  {
    MetadataReader reader(
        [&](const MetadataReadResult& result) {
          // No dispatcher is installed in this test, so the list is locked in case the result is
          // delivered on the worker.
          std::lock_guard<std::mutex> guard(deliveredLock);
          delivered.push_back(result);
        },
        [](const fs::path&) -> TMetadataMap { throw ProcessFailure("ExifTool timed out", {}); }, &writes);
    reader.Read(7, "/p/a.jpg");
    ASSERT_TRUE(reader.WaitUntilIdle(10s));
  }
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_FALSE(delivered[0].succeeded);
  EXPECT_EQ(delivered[0].failure, "ExifTool timed out");
  EXPECT_EQ(logged.Lines(), std::vector<std::string>{"Metadata read failed: ExifTool timed out"});
  MetadataModel model([](const MetadataWrite&) { FAIL() << "nothing may be written"; });
  // The reader hands back the number it was given, here 7, while the model gives out its own. The
  // result must carry the model's number to be accepted.
  delivered[0].generation = model.BeginLoad("/p/a.jpg");
  EXPECT_TRUE(model.ReadArrived(delivered[0]));
  EXPECT_EQ(model.CurrentState(), MetadataModel::State::Unreadable);
}

// The warm-up runs once, on the worker; a read asked meanwhile follows it; a failed
// warm-up leaves the reads to report what fails.
TEST(MetadataReader, PrepareWarmsUpOnceAheadOfTheReads) {
  // Both outcomes of the warm-up go through the same steps and end the same way: one warm-up, one
  // successful read and an empty log, so a failed warm-up is not logged.
  for (const bool warmFails : {false, true}) {
    testing_support::LogCapture logged;
    QueuedUi ui;
    Gate warmGate;
    std::atomic<int> warmed = 0;
    std::atomic<bool> warmedOnWorker = false;
    const std::thread::id uiThread = std::this_thread::get_id();
    RecordingRead reads;
    TMetadataWriteQueue writes;
    std::vector<MetadataReadResult> delivered;
    {
      MetadataReader reader([&](const MetadataReadResult& result) { delivered.push_back(result); },
                            reads.Function(), &writes, [&] {
                              warmedOnWorker = std::this_thread::get_id() != uiThread;
                              ++warmed;
                              warmGate.Pass();
                              if (warmFails) throw ProcessFailure("exiftool not found", {});
                            });
      reader.Prepare();
      // A second request while the first is under way must not start another warm-up; the call
      // after the read below checks the same once it has finished.
      reader.Prepare();
      ASSERT_TRUE(ui.ui->PumpUntil([&] { return warmed.load() == 1; }));
      reader.Read(1, "/p/a.jpg");
      // Gives a reader that did not wait the time to start the read, so the check below could
      // catch it.
      std::this_thread::sleep_for(20ms);
      EXPECT_TRUE(reads.Read().empty()) << "the read waits for the warm-up";
      EXPECT_FALSE(reader.WaitUntilIdle(0ms));
      warmGate.Open();
      ASSERT_TRUE(ui.ui->PumpUntil([&] { return !delivered.empty() && reader.WaitUntilIdle(0ms); }));
      reader.Prepare();
    }
    EXPECT_EQ(warmed.load(), 1);
    EXPECT_TRUE(warmedOnWorker.load());
    EXPECT_EQ(reads.Read(), std::vector<std::string>{"a.jpg"});
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].succeeded);
    EXPECT_EQ(logged.Lines(), std::vector<std::string>{});
  }
}

TEST(MetadataReader, AReadWaitsForAWriteOfThatPictureStillInTheQueue) {
  QueuedUi ui;
  Gate write;
  std::atomic<bool> writeStarted = false, writeDone = false;
  // This function takes the place of running ExifTool. It holds the write at the gate, and
  // `writeDone` is set only after the gate has opened.
  TMetadataWriteQueue writes([&](ProcessOptions) {
    writeStarted = true;
    write.Pass();
    writeDone = true;
    return Succeeded();
  });
  std::atomic<bool> readSawTheWrite = true;
  RecordingRead reads;
  reads.before = [&](const fs::path& picture) {
    // Samples the flag at the moment a is read. If the read had overtaken the write, this would
    // turn the initial true into false.
    if (picture.filename() == "a.jpg") readSawTheWrite = writeDone.load();
  };
  std::vector<MetadataReadResult> delivered;
  MetadataReader reader([&](const MetadataReadResult& result) { delivered.push_back(result); },
                        reads.Function(), &writes);

  ProcessOptions command;
  command.program = "exiftool";
  writes.Enqueue("/p/a.jpg", command);
  ASSERT_TRUE(ui.ui->PumpUntil([&] { return writeStarted.load(); }));
  // Nothing is queued for b, so even a zero timeout succeeds, while the wait for a runs out behind
  // the closed gate.
  EXPECT_TRUE(writes.WaitForPicture("/p/b.jpg", 0ms));
  EXPECT_FALSE(writes.WaitForPicture("/p/a.jpg", 20ms));

  // Another picture is not held up by the write.
  reader.Read(1, "/p/b.jpg");
  ASSERT_TRUE(ui.ui->PumpUntil([&] { return delivered.size() == 1; }));
  reader.Read(2, "/p/a.jpg");
  // The condition is never true, so this pumps for the full 150 ms. The read of a had every chance
  // to be delivered and must still be held back.
  ui.ui->PumpUntil([] { return false; }, 150ms);
  EXPECT_EQ(delivered.size(), 1u);
  write.Open();
  ASSERT_TRUE(ui.ui->PumpUntil([&] { return delivered.size() == 2; }));
  EXPECT_EQ(delivered[1].generation, 2u);
  EXPECT_TRUE(readSawTheWrite);
  EXPECT_TRUE(writes.WaitForPicture("/p/a.jpg", 0ms));
}

TEST(MetadataReader, StopsWithAResultStillWaitingForTheUiThread) {
  QueuedUi ui;
  TMetadataWriteQueue writes;
  RecordingRead reads;
  bool deliveredAfterStop = false;
  {
    // Destroying the reader at the end of this block blocks the very thread its worker is waiting
    // for. It has to give up the delivery, or the two would wait for each other forever.
    MetadataReader reader([&](const MetadataReadResult&) { deliveredAfterStop = true; },
                          reads.Function(), &writes);
    reader.Read(1, "/p/a.jpg");
    // Not pumped: the worker now waits for the UI thread with its result.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (reads.Read().empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    // The read is recorded shortly before the worker hands over its result; the pause lets it get
    // as far as waiting for the UI thread.
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_FALSE(deliveredAfterStop);
  EXPECT_EQ(reads.Read().size(), 1u);
}

}  // namespace
}  // namespace quintaro
