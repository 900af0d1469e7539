/*
 * These tests run development jobs against a fake dcraw and check the folder that receives the
 * results. A job starts its runs on construction, Wait blocks until they have ended, and Failure
 * then holds an empty text or the reason. LoadDevelopments reads the three TIFF files back, scaled
 * or at full size. The work folder must outlive the job that writes into it, and it is removed
 * together with its TWorkFolder object.
 */
#include "rawfront/development_job.h"

#include <gtest/gtest.h>

#include "kelvaro_fixtures.h"
#include "platform/trash.h"
#include "rawfront/development_files.h"
#include "rawfront/work_folder.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Brightnesses;
using testing_support::FolderEntries;
using testing_support::KelvaroHome;

TEST(DevelopmentJob, ThreeRunsWriteTheirDevelopmentsIntoTheWorkFolderOnly) {
  KelvaroHome home(30, 20);
  TWorkFolder work;
  TDevelopControls controls;
  controls.brightness = 5;
  TDevelopmentJob job(home.raw, controls, work.GetWorkFolder(), home.dcraw.program(), kWindowStartOrder);
  job.Wait();
  EXPECT_TRUE(job.Finished());
  EXPECT_EQ(job.Failure(), "");
  // Brightnesses sorts the values as texts, so "10" and "20" come before "5". The order in which
  // the runs started is not checked here.
  EXPECT_EQ(Brightnesses(home.dcraw.Calls()), (std::vector<std::string>{"10", "20", "5"}));
  EXPECT_EQ(FolderEntries(work.GetWorkFolder()), (std::vector<std::string>{"1.tiff", "2.tiff", "3.tiff"}));
  EXPECT_EQ(FolderEntries(home.photos), (std::vector<std::string>{"a b.nef"}));

  TDevelopments developments;
  // A height of 10 halves the 30 x 20 answer to 15 x 10. Passing std::nullopt further down keeps
  // the full size.
  ASSERT_TRUE(LoadDevelopments(developments, work.GetWorkFolder(), 10));
  EXPECT_EQ(developments.Low.Height(), 10);
  EXPECT_EQ(developments.Low.Width(), 15);
  EXPECT_TRUE(developments.Complete());
  ASSERT_TRUE(LoadDevelopments(developments, work.GetWorkFolder(), std::nullopt));
  EXPECT_EQ(developments.High.Width(), 30);
}

TEST(DevelopmentJob, AFailedRunIsReportedWithDcrawsMessage) {
  KelvaroHome home;
  home.dcraw.SetExitCode(1);
  home.dcraw.SetError("a b.nef: Cannot decode file\n");
  TWorkFolder work;
  TDevelopmentJob job(home.raw, {}, work.GetWorkFolder(), home.dcraw.program(), kSimpleStartOrder);
  job.Wait();
  EXPECT_EQ(job.Failure(), "dcraw failed with exit code 1: a b.nef: Cannot decode file");

  // An exit code of 0 is not enough: a run that succeeds without output also counts as a failure.
  home.dcraw.SetExitCode(0);
  home.dcraw.SetError("");
  home.dcraw.SetOutput("");
  TDevelopmentJob silent(home.raw, {}, work.GetWorkFolder(), home.dcraw.program(), kSimpleStartOrder);
  silent.Wait();
  EXPECT_EQ(silent.Failure(), "dcraw wrote no picture");

  TDevelopmentJob missing(home.raw, {}, work.GetWorkFolder(), home.home.path() / "no-dcraw", kSimpleStartOrder);
  missing.Wait();
  EXPECT_NE(missing.Failure().find("dcraw could not be started"), std::string::npos);
  TDevelopments developments;
  // None of the three jobs left a complete set of pictures, so loading has to report failure.
  EXPECT_FALSE(LoadDevelopments(developments, work.GetWorkFolder(), std::nullopt));
}

TEST(DevelopmentJob, AHangingDcrawIsStoppedAndTheWaitEnds) {
  KelvaroHome home;
  // The delay is far longer than the 5 seconds allowed below, so the test passes only if Cancel
  // ends the process early.
  home.dcraw.SetDelay("30");
  TWorkFolder work;
  TDevelopmentJob job(home.raw, {}, work.GetWorkFolder(), home.dcraw.program(), kWindowStartOrder);
  EXPECT_FALSE(job.Finished());
  const auto start = std::chrono::steady_clock::now();
  job.Cancel();
  job.Wait();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(job.Failure(), "dcraw was stopped");
}

TEST(WorkFolder, OneFolderPerProgramInTheCacheFolderDeletedAtTheEndAndNeverTrashed) {
  KelvaroHome home;
  fs::path first, second;
  {
    TWorkFolder a, b;
    first = a.GetWorkFolder();
    second = b.GetWorkFolder();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), home.CacheFolder());
    // Only the owner may read, write or enter the folder; the group and others get no permission.
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
    WriteFileAtomically(first / "1.tiff", "developed");
  }
  // Both objects went out of scope with the block above, and a folder is deleted even when it
  // still contains a file.
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::is_empty(home.CacheFolder()));
  EXPECT_FALSE(fs::exists(home.Trash()));
}

TEST(WorkFolder, FoldersOfProgramsThatAreGoneAreDeletedAtTheNextStart) {
  KelvaroHome home;
  // A work folder without a running program behind it, as a crash would leave it.
  const fs::path abandoned = home.CacheFolder() / "work-abc123";
  fs::create_directories(abandoned);
  WriteFileAtomically(abandoned / "3.tiff", "left behind");
  TWorkFolder running;
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_FALSE(fs::exists(home.Trash()));
  {
    TWorkFolder second;  // a second program leaves the running one's folder alone
    EXPECT_TRUE(fs::exists(running.GetWorkFolder()));
  }
  EXPECT_TRUE(fs::exists(running.GetWorkFolder()));
}

}  // namespace
}  // namespace quintaro
