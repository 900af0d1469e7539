#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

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
                                     WriteFileAtomically(tmp, "half");
                                     throw std::runtime_error("encoder failed");
                                   }),
               std::runtime_error);
  EXPECT_EQ(ReadWholeFile(target), "old content");
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1);
  WriteFileAtomically(target, "new");
  EXPECT_EQ(ReadWholeFile(target), "new");
  EXPECT_THROW(ReadWholeFile(dir / "missing"), std::runtime_error);
  EXPECT_THROW(WriteFileAtomically(dir / "no" / "such" / "folder.txt", "x"), std::runtime_error);
}

TEST(QueuedDispatcher, WorkerCallsRunOnThePumpingThread) {
  QueuedDispatcher ui;
  const auto uiThread = std::this_thread::get_id();
  std::thread::id ranOn;
  bool done = false;
  std::thread worker([&] {
    ui.RunOnUiThread([&] { ranOn = std::this_thread::get_id(); });
    ui.RunOnUiThread([&] { done = true; });
  });
  EXPECT_TRUE(ui.PumpUntil([&] { return done; }));
  worker.join();
  EXPECT_EQ(ranOn, uiThread);
}

}  // namespace
}  // namespace quintaro
