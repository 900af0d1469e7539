/*
 * Exports small pictures inside a temporary home, first by calling RunExport on the test's own
 * thread and then through TBatchExport, which works on another thread and reports to a window
 * through the installed dispatcher. TExportEnvironment supplies the clock and the renderers, and
 * tests replace them to fix a date, count renderers or act in the middle of a run. A stop takes
 * effect between pictures: the one being saved is finished and counted. Failures are counted per
 * picture and do not end the run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "platform/ui_dispatcher.h"
#include "services/export/batch_export.h"
#include "services/sidecars/edit_geometry.h"
#include "services/export/export_run.h"
#include "services/sidecars/sidecar_names.h"
#include "raw_fixtures.h"
#include "sidecar_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::TempHome;
using testing_support::WritePatternPicture;

// Gives each test its own source and output folders. home has to stay the first member, because
// photos and out are initialized from its path in order of declaration.
struct ExportFolders {
  TempHome home;
  fs::path photos = home.path() / "photos";
  fs::path out = home.path() / "out";
  ExportFolders() {
    fs::create_directories(photos);
    fs::create_directories(out);
  }
  // Writes the pictures and returns their paths in the order of the names, which is also the order
  // of the export and of its outputs.
  std::vector<fs::path> Pictures(const std::vector<std::string>& names, int width = 30, int height = 20) const {
    std::vector<fs::path> files;
    for (const std::string& name : names) {
      files.push_back(photos / name);
      WritePatternPicture(files.back(), width, height);
    }
    return files;
  }
  // Settings for an export at original size into out. Cancelled must be false, as
  // TBatchExport::Start refuses cancelled settings; tests change single fields from here.
  TExportSettings Settings() const {
    TExportSettings settings;
    settings.OutputDirectory = out;
    settings.Cancelled = false;
    settings.KeepOriginalSize = true;
    settings.NewHeight = kKeepOriginalSizeHeight;
    settings.DontScaleUp = false;
    settings.JPEGQuality = 90;
    return settings;
  }
};

// The real renderer, with a hook before each save (the n-th picture, from 1).
class HookedRenderer : public TExportRenderer {
 public:
  HookedRenderer(std::function<void()> beforeSave) : inner_(DefaultExportEnvironment().NewRenderer()), hook_(beforeSave) {}
  void Load(const fs::path& file, int size) override { inner_->Load(file, size); }
  int PreparedHeight() const override { return inner_->PreparedHeight(); }
  void SetWaterMarkSettings(const TExportSettings& settings) override { inner_->SetWaterMarkSettings(settings); }
  // The hook runs before the real save, so a stop requested in it arrives while the picture is
  // still unwritten. That makes the moment of the stop exact, without any timing.
  void Save(const fs::path& file, int size, int quality) override {
    if (hook_) hook_();
    inner_->Save(file, size, quality);
  }

 private:
  std::unique_ptr<TExportRenderer> inner_;
  std::function<void()> hook_;
};

TExportRunResult ExportAll(const std::vector<fs::path>& files, const TExportSettings& settings,
                     const std::function<void(int)>& advanced = {}) {
  // Stays false for the whole run, so these exports always go through the full list.
  std::atomic<bool> stop{false};
  return RunExport(files, settings, DefaultExportEnvironment(), stop, advanced);
}

TEST(ExportHeights, MaxAndDontScaleUpFollowThePreparedPicture) {
  struct Case {
    const char* what;
    bool keep;
    int newHeight;
    bool dontScaleUp;
    int prepared;
    int expected;
  };
  // "Don't scale up" takes the smaller of the wanted and the prepared height: 2400 against 1000
  // gives 1000, while 600 stays 600. With "Max" the prepared height is the result, so the option
  // changes nothing.
  const Case cases[] = {
      {"1000 px source at 2400, don't scale up", false, 2400, true, 1000, 1000},
      {"1000 px source at 2400", false, 2400, false, 1000, 2400},
      {"smaller than the source", false, 600, true, 1000, 600},
      {"Max", true, kKeepOriginalSizeHeight, false, 3000, 3000},
      {"Max, don't scale up", true, kKeepOriginalSizeHeight, true, 5000, 5000},
  };
  for (const Case& c : cases) {
    TExportSettings settings;
    settings.KeepOriginalSize = c.keep;
    settings.NewHeight = c.newHeight;
    settings.DontScaleUp = c.dontScaleUp;
    EXPECT_EQ(ExportHeight(settings, c.prepared), c.expected) << c.what;
    // The load height is chosen before any picture is known, so it depends on the settings alone
    // and ignores "don't scale up".
    EXPECT_EQ(ExportLoadHeight(settings), c.keep ? kKeepOriginalSizeHeight : c.newHeight) << c.what;
  }
}

TEST(ExportRun, HeightsComeFromTheTurnedAndCroppedPicture) {
  ExportFolders folders;
  const fs::path portrait = folders.photos / "portrait.jpg";
  // Stored as 48 by 32 with Exif orientation 6, a quarter turn, so the upright picture is 32 by
  // 48.
  testing_support::WriteJpegWithExif(portrait, 48, 32, 6, 48, 32);
  const fs::path cropped = folders.Pictures({"cropped.png"}, 30, 20)[0];
  TEditGeometry halfCrop;
  halfCrop.CropRectangle = PercentRect{0, 0, 100, 50};
  // A picture fresh from the fixture has no sidecar folder, and the geometry has to be on disk
  // before the export reads the picture.
  fs::create_directories(SidecarFolderOf(cropped));
  WriteGeometryFile(GeometryFileName(cropped), halfCrop);
  const fs::path small = folders.Pictures({"small.png"}, 30, 20)[0];

  struct Case {
    const char* what;
    fs::path source;
    bool keep;
    int newHeight;
    bool dontScaleUp;
    PictureSize expected;
  };
  // With "don't scale up" the wanted 16 rows are measured against the 11 rows of the crop, not the
  // 20 of the source, so 11 remain. The small picture at 40 rows doubles in both directions, from
  // 30 by 20 to 60 by 40, and keeps its size when scaling up is off.
  const Case cases[] = {
      {"Exif-6 portrait at Max: its upright height", portrait, true, kKeepOriginalSizeHeight, false, {32, 48}},
      // The upper half of 20 rows: rows 0 to round(19 / 2) = 10.
      {"50 % crop at Max", cropped, true, kKeepOriginalSizeHeight, true, {30, 11}},
      {"50 % crop, don't scale up", cropped, false, 16, true, {30, 11}},
      {"scaled up", small, false, 40, false, {60, 40}},
      {"not scaled up", small, false, 40, true, {30, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TExportSettings settings = folders.Settings();
    settings.KeepOriginalSize = c.keep;
    settings.NewHeight = c.newHeight;
    settings.DontScaleUp = c.dontScaleUp;
    settings.ExportFormat = TExportFormat::exfPNG;
    const TExportRunResult result = ExportAll({c.source}, settings);
    ASSERT_EQ(result.Written, 1);
    EXPECT_EQ(ReadPictureSize(result.Outputs[0]), c.expected);
    // Two sources serve two cases each; removing the output lets every case begin with an empty
    // output folder.
    fs::remove(result.Outputs[0]);
  }
}

TEST(ExportRun, TheSourceFolderAsOutputKeepsEverySourceAndNamesTheSecondOfTwoAlike) {
  ExportFolders folders;
  const std::vector<fs::path> files = folders.Pictures({"a.jpeg", "a.png"});
  // Keeps the bytes of the source that has exactly the name both exports would take.
  const std::string before = ReadWholeFile(files[0]);
  TExportSettings settings = folders.Settings();
  settings.OutputDirectory = folders.photos;
  const TExportRunResult result = ExportAll(files, settings);
  EXPECT_EQ(result.Written, 2);
  EXPECT_EQ(ReadWholeFile(files[0]), before);
  // Both pictures ask for "a.jpeg", which the first source occupies. The first export takes a_2,
  // and the second finds that taken as well and gets a_3, so the search has to look at the disk
  // anew for each picture.
  EXPECT_EQ(result.Outputs, (std::vector<fs::path>{folders.photos / "a_2.jpeg", folders.photos / "a_3.jpeg"}));
}

TEST(ExportRun, ASecondExportIntoTheSameFolderKeepsTheFirstOnesFiles) {
  ExportFolders folders;
  const std::vector<fs::path> files = folders.Pictures({"a.png", "b.png"});
  TExportSettings settings = folders.Settings();
  const TExportRunResult first = ExportAll(files, settings);
  ASSERT_EQ(first.Written, 2);
  const std::string firstBytes = ReadWholeFile(first.Outputs[0]);
  settings.JPEGQuality = 50;  // other bytes, had it replaced the first files
  const TExportRunResult second = ExportAll(files, settings);
  EXPECT_EQ(second.Written, 2);
  // Each name is numbered for itself, so both second exports end in _2.
  EXPECT_EQ(second.Outputs, (std::vector<fs::path>{folders.out / "a_2.jpeg", folders.out / "b_2.jpeg"}));
  EXPECT_EQ(ReadWholeFile(first.Outputs[0]), firstBytes);
}

TEST(ExportRun, AFailingPictureIsCountedAndTheOthersAreWritten) {
  ExportFolders folders;
  LogCapture log;
  std::vector<fs::path> files = folders.Pictures({"a.png", "c.png"});
  // The broken picture goes in the middle, so the run has to get past it to reach the third.
  files.insert(files.begin() + 1, folders.photos / "b.jpg");
  WriteFileAtomically(files[1], "not a picture");
  TExportSettings settings = folders.Settings();
  // Numbers make the gap visible: a picture's number is its place in the batch, not the count of
  // written files. The failed second picture leaves "2" unused, and the third is still "3.jpeg".
  settings.FileNameChanges = TFileNameChanges::fncNumberInABatch;
  std::vector<int> steps;
  const TExportRunResult result = ExportAll(files, settings, [&](int done) { steps.push_back(done); });
  EXPECT_EQ(result.Written, 2);
  EXPECT_EQ(result.Failed, 1);
  EXPECT_FALSE(result.Stopped);
  EXPECT_EQ(result.Outputs, (std::vector<fs::path>{folders.out / "1.jpeg", folders.out / "3.jpeg"}));
  // The progress also moves for the failed picture, otherwise the bar would never reach its end.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  ASSERT_FALSE(log.Lines().empty());
  // The failure is logged with the name of its source file, since the final message only gives
  // counts.
  EXPECT_NE(log.Lines().back().find("b.jpg"), std::string::npos);
  EXPECT_EQ(ExportFinishedMessage(result, 3).toStdString(),
            "Export has finished. 1 of 3 pictures could not be exported.");
}

TEST(ExportRun, ADeletedOutputFolderFailsTheRestWithoutRendering) {
  ExportFolders folders;
  LogCapture log;
  const std::vector<fs::path> files = folders.Pictures({"a.png", "b.png", "c.png"});
  TExportSettings settings = folders.Settings();
  settings.CreateSubfolder = true;
  TExportEnvironment environment = DefaultExportEnvironment();
  // A fixed clock makes the subfolder's name known in advance, so the callback below can delete
  // it.
  environment.Now = [] { return QDateTime(QDate(2015, 3, 8), QTime(9, 5, 7)); };
  int renderers = 0;
  // Counts each request for a renderer and then hands out the real one, which shows whether a
  // picture got as far as being rendered.
  environment.NewRenderer = [&renderers] {
    ++renderers;
    return DefaultExportEnvironment().NewRenderer();
  };
  std::atomic<bool> stop{false};
  const fs::path subfolder = folders.out / "2015-3-8-9-5-7";
  const TExportRunResult result = RunExport(files, settings, environment, stop, [&](int done) {
    // Runs after the first picture is done and before the second begins.
    if (done == 1) fs::remove_all(subfolder);
  });
  EXPECT_EQ(result.Written, 1);
  EXPECT_EQ(result.Failed, 2);
  // Pictures two and three find the folder gone before they ask for a renderer. They count as
  // failed without the cost of loading and scaling them.
  EXPECT_EQ(renderers, 1);
  EXPECT_FALSE(fs::exists(subfolder));  // made once, never again
}

TEST(BatchExport, StopDuringTheSecondOfFiveExportsTwo) {
  ExportFolders folders;
  const std::vector<fs::path> files = folders.Pictures({"1.png", "2.png", "3.png", "4.png", "5.png"});
  std::vector<std::string> calls;
  // The window's calls arrive on the export's worker thread here, so the list is guarded.
  std::mutex callsLock;
  const auto record = [&](std::string call) {
    std::lock_guard<std::mutex> lock(callsLock);
    calls.push_back(std::move(call));
  };
  // The environment has to exist before the exporter that takes it, yet the hook needs the
  // exporter. The pointer closes that circle: it is set before Start, and the hook cannot run
  // earlier.
  TBatchExport* running = nullptr;
  int saves = 0;
  TExportEnvironment environment = DefaultExportEnvironment();
  environment.NewRenderer = [&] {
    return std::make_unique<HookedRenderer>([&] {
      // saves is shared by all renderers of this run, so it counts saves across pictures, and the
      // stop comes just before the second file is written.
      if (++saves == 2) running->SetExportToTerminate();
    });
  };
  std::atomic<bool> finished{false};
  TExportWindowCalls window;
  window.ShowProgress = [&](int count) { record("show " + std::to_string(count)); };
  window.SetProgress = [&](int position) { record("position " + std::to_string(position)); };
  window.Finished = [&](const QString& message) {
    record(message.toStdString());
    // Set after the message is recorded, so once the waiting loop sees it, the list is complete.
    finished = true;
  };
  TBatchExport exporter(window, environment);
  running = &exporter;
  ASSERT_TRUE(exporter.Start(files, folders.Settings()));
  // The inline dispatcher runs the window's calls on the worker.
  for (int i = 0; i < 1000 && !finished.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The wait above gives up after about ten seconds. Joining here ends the worker in either case,
  // before calls is read without its lock.
  exporter.StopAndJoin();
  // The second picture was already being saved when the stop came, so it is finished and reported
  // as position 2. No third position follows, and the final message tells of the stop.
  EXPECT_EQ(calls, (std::vector<std::string>{"show 5", "position 1", "position 2", "Export process was stopped."}));
  const TExportRunResult result = exporter.LastResult();
  EXPECT_EQ(result.Written, 2);
  EXPECT_TRUE(result.Stopped);
  EXPECT_EQ(ExportFinishedMessage(result, 5).toStdString(), "Export process was stopped.");
}

TEST(BatchExport, ReportsThroughTheQueueOneAtATimeAndStopAndJoinServesAWaitingWorker) {
  ExportFolders folders;
  const std::vector<fs::path> files = folders.Pictures({"a.png", "b.png"});
  // Holds the window's calls until this thread pumps them, so they run here and not on the worker.
  // It has to be installed before the export starts.
  auto queue = std::make_shared<QueuedDispatcher>();
  InstallDispatcher(queue);
  std::vector<std::string> calls;  // UI thread only
  TExportWindowCalls window;
  window.ShowProgress = [&](int count) { calls.push_back("show " + std::to_string(count)); };
  window.SetProgress = [&](int position) { calls.push_back("position " + std::to_string(position)); };
  window.Finished = [&](const QString& message) { calls.push_back(message.toStdString()); };
  {
    TBatchExport exporter(window);
    TExportSettings settings = folders.Settings();
    // An empty list and cancelled settings are refused before the window hears anything, which is
    // why "show 2" is the first entry in the list below.
    EXPECT_FALSE(exporter.Start({}, settings));
    settings.Cancelled = true;
    EXPECT_FALSE(exporter.Start(files, settings));
    settings.Cancelled = false;
    ASSERT_TRUE(exporter.Start(files, settings));
    EXPECT_FALSE(exporter.Start(files, settings));  // one export at a time
    // Pumping serves the worker while it waits for its calls to be handled. Every final message
    // begins with "Export", so the wait also ends after a stopped or partly failed run, and the
    // comparison below then shows the difference.
    ASSERT_TRUE(queue->PumpUntil([&] { return !calls.empty() && calls.back().starts_with("Export"); }));
    EXPECT_EQ(calls, (std::vector<std::string>{"show 2", "position 1", "position 2", "Export has finished successfully"}));
    EXPECT_EQ(exporter.LastResult().Written, 2);

    // The next export starts; closing stops it while its worker waits in the queue for the
    // progress bar, and the window hears nothing more.
    calls.clear();
    // The final message can arrive while the worker is still ending, and Start refuses as long as
    // an export is running. The pumping goes on until it is really over.
    ASSERT_TRUE(queue->PumpUntil([&] { return !exporter.Running(); }));
    ASSERT_TRUE(exporter.Start(files, settings));
    // Nothing pumps the queue between Start and this call, so a worker waiting for the progress
    // bar can be released only by StopAndJoin itself. A plain join would wait forever.
    exporter.StopAndJoin();
    EXPECT_FALSE(exporter.Running());
    EXPECT_TRUE(calls.empty());
    // The worker may have been stopped before its first picture or while reporting it, so zero and
    // one are both right, but it never gets to the second.
    EXPECT_LE(exporter.LastResult().Written, 1);
  }
  // Comes after the exporter's block has closed, so nothing uses the queue any more, and later
  // tests do not inherit a queue that nobody pumps.
  InstallDispatcher(nullptr);
}

}  // namespace
}  // namespace quintaro
