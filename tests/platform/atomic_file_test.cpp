/*
 * Checks that a file is replaced whole or not at all, that reads can be capped, and that calls
 * queued by a worker run on the pumping thread. The file tests work on real files, each in a
 * folder of its own under the test temp directory, which it empties first so that leftovers of an
 * earlier run can't upset the counts. The dispatcher test touches no files.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/atomic_file.h"
#include "platform/ui_dispatcher.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, FailedWriteKeepsOldFileAndLeavesNoTemporary) {
  const fs::path dir = fs::path(testing::TempDir()) / "atomic_file_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "picture.jpg";
  WriteFileAtomically(target, "old content");
  EXPECT_THROW(WriteFileAtomically(target,
                                   [](const fs::path& tmp) {
                                     // The half-written file really exists under the temporary
                                     // name before the throw, so there is something to clean up.
                                     WriteFileAtomically(tmp, "half");
                                     throw std::runtime_error("encoder failed");
                                   }),
               std::runtime_error);
  EXPECT_EQ(ReadWholeFile(target), "old content");
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  // The directory iterator lists dot files too, so a count of 1 also rules out a hidden temporary.
  EXPECT_EQ(files, 1);
  WriteFileAtomically(target, "new");
  EXPECT_EQ(ReadWholeFile(target), "new");
  EXPECT_THROW(ReadWholeFile(dir / "missing"), std::runtime_error);
  EXPECT_THROW(WriteFileAtomically(dir / "no" / "such" / "folder.txt", "x"), std::runtime_error);
}

// A process id that was in use a moment ago and is gone now.
pid_t PidOfFinishedProcess() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stdio flushing that the child inherited from the test
  // program.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The child has been waited for; without that it would remain a zombie, whose id still counts as
  // in use.
  return child;
}

TEST(AtomicFile, WriteRemovesTemporariesOfKilledWritersOnly) {
  const fs::path dir = fs::path(testing::TempDir()) / "atomic_file_stale";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string dead = std::to_string(PidOfFinishedProcess());
  // The parent waits for this test program, so its id belongs to a live process other than ours.
  const std::string alive = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  // A temporary is named by a dot, the target's name, ".tmp-", the writer's process id and a
  // number.
  const std::set<std::string> removed = {".picture.jpg.tmp-" + dead + "-0", ".picture.jpg.tmp-" + dead + "-17"};
  const std::set<std::string> kept = {
      ".picture.jpg.tmp-" + alive + "-3",   // another program still writing
      ".picture.jpg.tmp-" + self + "-999",  // another thread of ours
      ".other.jpg.tmp-" + dead + "-0",      // another target's
      ".picture.jpg.tmp-" + dead + "-x",    // not a name we make
      ".picture.jpg.tmp-" + dead,
      "picture.jpg.tmp-" + dead + "-0",
      ".picture.jpg.tmp-" + dead + "-0.tmp-" + dead + "-1",
  };
  for (const auto& names : {removed, kept})
    for (const std::string& name : names) std::ofstream(dir / name) << "left";
  fs::create_directory(dir / (".picture.jpg.tmp-" + dead + "-5"));  // a folder is never ours

  WriteFileAtomically(dir / "picture.jpg", "new");

  std::set<std::string> present;
  for (const auto& entry : fs::directory_iterator(dir)) present.insert(entry.path().filename().string());
  for (const std::string& name : removed) EXPECT_FALSE(present.count(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(present.count(name)) << name;
  EXPECT_TRUE(present.count(".picture.jpg.tmp-" + dead + "-5"));
  EXPECT_EQ(ReadWholeFile(dir / "picture.jpg"), "new");
  // The 7 kept names plus the folder and picture.jpg make 9, so nothing else was left behind.
  EXPECT_EQ(present.size(), kept.size() + 2);
}

TEST(AtomicFile, CappedReadRefusesAFileOverItsLimitBeforeReadingIt) {
  const fs::path dir = fs::path(testing::TempDir()) / "atomic_file_cap_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "settings.conf";
  WriteFileAtomically(file, std::string(1000, 'x'));
  // The limit is inclusive: 1000 bytes pass at 1000 and are refused at 999.
  EXPECT_EQ(ReadWholeFile(file, 1000).size(), 1000u);
  EXPECT_EQ(ReadWholeFile(file, 5000).size(), 1000u);
  // Caught by hand because the message is checked too: it has to name the file and the limit.
  try {
    ReadWholeFile(file, 999);
    ADD_FAILURE() << "a file over the limit was read";
  } catch (const FileTooLarge& error) {
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("999 bytes"), std::string::npos) << error.what();
  }
  // A source without a size (a device, a pipe) is cut one byte past the limit, not read to
  // its end.
  EXPECT_THROW(ReadWholeFile("/dev/zero", 100000), FileTooLarge);
  EXPECT_THROW(ReadWholeFile(dir / "missing", 10), std::runtime_error);
}

TEST(QueuedDispatcher, WorkerCallsRunOnThePumpingThread) {
  QueuedDispatcher ui;
  const auto uiThread = std::this_thread::get_id();
  std::thread::id ranOn;
  bool done = false;
  std::thread worker([&] {
    ui.RunOnUiThread([&] { ranOn = std::this_thread::get_id(); });
    // Set by the second call, after ranOn, and read by the predicate on the pumping thread. When
    // PumpUntil returns true, ranOn has been filled in.
    ui.RunOnUiThread([&] { done = true; });
  });
  EXPECT_TRUE(ui.PumpUntil([&] { return done; }));
  // Joined before the locals that the worker captured by reference go out of scope.
  worker.join();
  EXPECT_EQ(ranOn, uiThread);
}

}  // namespace
}  // namespace quintaro
