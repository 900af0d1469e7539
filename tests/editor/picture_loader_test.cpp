#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "editor/document/picture_loader.h"
#include "editor/document/quick_preview.h"
#include "engine/record_file.h"
#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "services/fake_tool.h"
#include "services/raw_fixtures.h"
#include "services/sidecars/edit_geometry.h"
#include "services/sidecars/prepared_copy.h"
#include "services/sidecars/screen_copies.h"
#include "services/sidecars/sidecar_names.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::FolderEntries;
using testing_support::TempHome;
using testing_support::WritePicture;

// Every line sent to the log while it lives.
class LogCapture {
 public:
  LogCapture() {
    SetLogSink([this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~LogCapture() { SetLogSink({}); }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // True when `expected` appear in this order (other lines may come between).
  bool InOrder(const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = Lines();
    auto at = lines.begin();
    for (const std::string& line : expected) {
      at = std::find(at, lines.end(), line);
      if (at == lines.end()) return false;
      ++at;
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The window side as the opening sees it: records what it was asked, holds an engine's
// source and crop.
struct FakeWindow : TPictureLoadWindow {
  bool busy = false;
  int takes = 0, busyFromTake = 0;  // busy from that take of the engines on (0: never)
  const TEditorState* state = nullptr;
  std::function<void()> duringWait;
  std::vector<std::string> calls;
  QString messageText, messageCaption, information;
  PercentRect engineCrop;
  double engineAngle = -1;
  Bitmap engineSource;
  Bitmap fullSource;
  TLomoProcessorParamsV2 shown{};
  TLomoProcessorParamsV2 resetRecord{};
  std::vector<std::function<void()>> retries;
  bool toolbarRaw = false;

  FakeWindow() { resetRecord.Contrast = 7; }
  // The workers count as busy while `busy` is set or a preview run is in progress.
  std::optional<TEngineAccess> TakeEngines(bool wait) override {
    if (wait && duringWait) std::exchange(duringWait, nullptr)();
    if (busy || (state && state->ThreadRunning)) return std::nullopt;
    if (busyFromTake > 0 && ++takes >= busyFromTake) return std::nullopt;
    return TEngineAccess({});
  }
  void ShowMessage(const QString& text, const QString& caption) override {
    messageText = text;
    messageCaption = caption;
    calls.push_back("message");
  }
  void ShowInformation(const QString& text) override { information = text; }
  void SetHourglass(bool on) override { hourglass = on; }
  void HoldInput(bool on) override { calls.push_back(on ? "hold input" : "release input"); }
  bool Closing() const override { return closing; }
  void RunSoon(std::function<void()> step) override { soon.push_back(std::move(step)); }
  bool hourglass = false, closing = false;
  std::vector<std::function<void()>> soon;
  TScreenBox ScreenBox() const override { return {120, 90}; }
  void HandGeometryToEngines(double angle, PercentRect crop) override {
    engineAngle = angle;
    engineCrop = crop;
    calls.push_back("geometry");
  }
  PercentRect ScreenEngineGeneralCrop() const override { return engineCrop; }
  void PrepairImage(const Bitmap& screenImage) override {
    engineSource = screenImage;
    calls.push_back("prepare");
  }
  void SetBaseImageFull(const Bitmap& picture) override { fullSource = picture; }
  void RetryLater(std::function<void()> step) override { retries.push_back(std::move(step)); }
  void ShowCropBoxes(PercentRect) override {}
  TLomoProcessorParamsV2 ResetControls() override {
    shown = resetRecord;
    calls.push_back("reset");
    return resetRecord;
  }
  void ShowRecord(const TLomoProcessorParamsV2& record) override {
    shown = record;
    calls.push_back("record");
  }
  void ResetUndoHistory(const TLomoProcessorParamsV2&) override { calls.push_back("reset history"); }
  void RestoreUndoHistory(const TEditHistory&) override { calls.push_back("restore history"); }
  void FitView() override { calls.push_back("fit"); }
  void ScheduleEffectsRefresh() override { calls.push_back("refresh"); }
  void ShowGeometry(const TEditGeometry&) override {}
  void ShowMetadata(const fs::path&, const fs::path&) override { throw std::runtime_error("no ExifTool output"); }
  void LayoutToolbar(bool raw) override {
    toolbarRaw = raw;
    calls.push_back("toolbar");
  }
};

// RAW developments that write small pictures and keep the background job for the test.
struct FakeDevelopment : TRawDevelopment {
  int halfSize = 0, frontEnd = 0;
  bool fail = false;
  int halfWidth = 40, halfHeight = 30;
  bool bright = false;
  std::vector<TFullSizeJob> jobs;
  std::vector<std::function<void(TFullSizeResult)>> finishes;

  std::string CameraModel(const fs::path&) override { return "NIKON D610"; }
  void DevelopHalfSize(const fs::path&, const fs::path& jpeg, const std::string&) override {
    ++halfSize;
    if (fail) throw ProcessFailure("dcraw: Cannot decode file x.nef", {});
    Bitmap picture(halfWidth, halfHeight);
    std::fill(picture.Data(), picture.Data() + picture.SizeBytes(), static_cast<std::uint8_t>(bright ? 255 : 60));
    SaveImageFile(picture, jpeg, {});
  }
  bool frontEndFails = false;
  void RunFrontEnd(const fs::path&, const fs::path& jpeg) override {
    ++frontEnd;
    if (frontEndFails) throw ProcessFailure("Kelvaro ended with exit code 1", {});
    WritePicture(jpeg, 64, 48);
  }
  void ConvertExr(const fs::path&, const fs::path& jpeg) override { WritePicture(jpeg, 20, 10); }
  void StartFullSize(const TFullSizeJob& job, std::function<void(TFullSizeResult)> finish) override {
    jobs.push_back(job);
    finishes.push_back(std::move(finish));
  }
};

struct LoaderFixture {
  TempHome home;
  fs::path photos = home.path() / "photos";
  TQVSettings settings;
  TEditorState state;
  FakeWindow window;
  FakeDevelopment raw;
  TFilesInAFolderList list;
  TPictureLoader loader{state, window, raw, settings, list};
  LoaderFixture() {
    fs::create_directories(photos);
    window.state = &state;
    // Background work at once, unless a test keeps it for later.
    loader.SetBackgroundRunner([this](std::function<void()> work, std::function<void(std::exception_ptr)> finish) {
      auto run = [work = std::move(work), finish = std::move(finish)] {
        std::exception_ptr failure;
        try {
          work();
        } catch (...) {
          failure = std::current_exception();
        }
        finish(failure);
      };
      if (keepBackgroundWork)
        kept.push_back(std::move(run));
      else
        run();
    });
  }
  bool keepBackgroundWork = false;
  std::vector<std::function<void()>> kept;
  // The work kept for the background and the steps asked of the event loop, in turns, until
  // none is left.
  void Settle() {
    while (!kept.empty() || !window.soon.empty()) {
      for (const std::function<void()>& work : std::exchange(kept, {})) work();
      for (const std::function<void()>& step : std::exchange(window.soon, {})) step();
    }
  }
  fs::path Picture(const std::string& name, int width = 60, int height = 40) {
    WritePicture(photos / name, width, height);
    return photos / name;
  }
  // A RAW file in the photos folder; the fake tools develop any bytes.
  fs::path RawFile(const std::string& name) {
    WriteFileAtomically(photos / name, "raw bytes");
    return photos / name;
  }
  // A copy of a picture in a folder of its own, whose files the test makes as the loader should.
  fs::path TwinElsewhere(const fs::path& picture) {
    const fs::path twin = home.path() / "elsewhere" / picture.filename();
    fs::create_directories(twin.parent_path());
    fs::copy_file(picture, twin);
    return twin;
  }
};

TEST(PictureLoader, AJpegOpensInOrderAndLeavesAResetHistoryOfTwoRecords) {
  LoaderFixture f;
  const fs::path jpeg = f.Picture("a.jpg");
  f.Picture("b.jpg");
  LogCapture log;
  ASSERT_EQ(f.loader.FileLoad(jpeg), TLoadResult::Loaded);

  EXPECT_TRUE(log.InOrder({"Load History Enter", "RememberOriginalResized Enter", "PrepairImage Entered",
                           "Starting to update detailed image Enter", "FileLoad done"}));
  const std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "AnyToJpgEnter"), 0);
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"geometry", "prepare", "reset", "reset history", "fit",
                                                       "refresh", "toolbar"}));
  EXPECT_EQ(f.state.sFileName, jpeg);
  EXPECT_TRUE(f.state.FileNameBeforeChangeingToJPG.empty());
  EXPECT_EQ(f.window.engineCrop, (PercentRect{0, 0, 100, 100}));
  EXPECT_EQ(f.window.engineSource.Width(), 120);  // fitted into the box, enlarged
  EXPECT_FALSE(f.window.toolbarRaw);
  // The metadata failure did not fail the opening and showed no message.
  EXPECT_TRUE(f.window.messageCaption.isEmpty());
  EXPECT_EQ(f.settings.LastFileOpened().toStdString(), jpeg.string());
  ASSERT_EQ(f.list.GetFileList().size(), 2u);
  EXPECT_EQ(f.list.FileIndex(), 0);
}

TEST(PictureLoader, ARelativeNameIsKeptAsTheAbsoluteCanonicalFile) {
  LoaderFixture f;
  const fs::path jpeg = f.Picture("a.jpg");
  fs::create_directories(f.photos / "sub");
  fs::create_directory_symlink(f.photos, f.home.path() / "linked");
  const fs::path before = fs::current_path();
  fs::current_path(f.home.path());
  const TLoadResult loaded = f.loader.FileLoad("linked/sub/../a.jpg");
  fs::current_path(before);
  ASSERT_EQ(loaded, TLoadResult::Loaded);
  EXPECT_EQ(f.settings.LastFileOpened().toStdString(), fs::canonical(jpeg).string());
}

TEST(PictureLoader, AHistoryFileIsRestoredAtItsPosition) {
  LoaderFixture f;
  const fs::path jpeg = f.Picture("a.jpg");
  TLomoProcessorParamsV2 first{}, second{};
  first.Contrast = 3;
  second.Contrast = 9;
  fs::create_directories(SidecarFolderOf(jpeg));
  const std::vector<TLomoProcessorParamsV2> records{TLomoProcessorParamsV2{}, first, second};
  WriteRecordFile(HistoryFileName(jpeg), records);
  ASSERT_EQ(f.loader.FileLoad(jpeg), TLoadResult::Loaded);
  EXPECT_EQ(f.window.shown.Contrast, 9);
  EXPECT_NE(std::find(f.window.calls.begin(), f.window.calls.end(), "restore history"), f.window.calls.end());
  EXPECT_EQ(fs::file_size(HistoryFileName(jpeg)), 3 * sizeof(TLomoProcessorParamsV2));
}

TEST(PictureLoader, AnUnreadableHistoryIsToldAndKeptBesideTheNewOne) {
  LoaderFixture f;
  const fs::path jpeg = f.Picture("a.jpg");
  fs::create_directories(SidecarFolderOf(jpeg));
  const std::string cut(2 * sizeof(TLomoProcessorParamsV2) + 300, 'x');  // a history cut short
  {
    std::ofstream(HistoryFileName(jpeg), std::ios::binary) << cut;
  }
  ASSERT_EQ(f.loader.FileLoad(jpeg), TLoadResult::Loaded);
  const fs::path bad = HistoryFileName(jpeg).string() + ".bad";
  EXPECT_TRUE(f.window.information.startsWith("The edit history could not be read; it is kept as \""));
  EXPECT_TRUE(f.window.information.contains(QString::fromStdString(bad.string())));
  std::ifstream in(bad, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), cut);
}

TEST(PictureLoader, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(LoaderFixture&)> arrange;
    TLoadResult result;
    QString caption;
  };
  const Case cases[] = {
      // IsDirectoryWriteable finds its probe file taken (root may write anywhere).
      {"folder takes no files", [](LoaderFixture& f) { fs::create_directory(f.photos / "chk.tmp"); },
       TLoadResult::NoWritePermission, "No write permission"},
      {"preview busy", [](LoaderFixture& f) { f.window.busy = true; }, TLoadResult::Busy, ""},
      {"a run started while the picture was read", [](LoaderFixture& f) { f.window.busyFromTake = 2; },
       TLoadResult::Busy, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoaderFixture f;
    const fs::path first = f.Picture("a.jpg");
    ASSERT_EQ(f.loader.FileLoad(first), TLoadResult::Loaded);
    const fs::path second = f.Picture("b.jpg");
    const auto sidecars = FolderEntries(SidecarFolderOf(first));
    f.window.calls.clear();
    c.arrange(f);
    EXPECT_EQ(f.loader.FileLoad(second), c.result);
    EXPECT_EQ(f.state.sFileName, first);
    EXPECT_EQ(f.window.messageCaption, c.caption);
    EXPECT_EQ(FolderEntries(SidecarFolderOf(first)), sidecars);
    EXPECT_EQ(f.window.calls, c.caption.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{"message"});
    if (c.result == TLoadResult::Busy) {
      EXPECT_EQ(f.window.information, "Can't load the file - prior image processing still in progress.");
    }
  }
}

TEST(PictureLoader, ABrokenPictureLeavesThePreviousPictureAndItsFiles) {
  for (const std::string& bytes : {std::string(), std::string("\xFF\xD8\xFF\xE0 cut short", 14), std::string("GIF89a")}) {
    LoaderFixture f;
    const fs::path good = f.Picture("a.jpg");
    ASSERT_EQ(f.loader.FileLoad(good), TLoadResult::Loaded);
    f.state.LomoProcessorParams.Contrast = 5;
    const std::string history = ReadWholeFile(HistoryFileName(good));
    const auto sidecars = FolderEntries(SidecarFolderOf(good));
    const fs::path broken = f.photos / "b.jpg";
    WriteFileAtomically(broken, bytes);
    LogCapture log;
    EXPECT_EQ(f.loader.FileLoad(broken), TLoadResult::Failed);
    EXPECT_EQ(f.window.messageCaption, "Unknown file format");
    EXPECT_EQ(f.window.messageText, "The file can not be opened. Sorry.\n\n" + QString::fromStdString(broken.string()));
    EXPECT_EQ(f.state.sFileName, good);
    EXPECT_EQ(f.state.LomoProcessorParams.Contrast, 5);
    EXPECT_EQ(ReadWholeFile(HistoryFileName(good)), history);
    EXPECT_EQ(FolderEntries(SidecarFolderOf(good)), sidecars);
    EXPECT_EQ(log.Lines().back(), "FileLoad done");
  }
}

TEST(PictureLoader, AMissingFileIsReportedWithoutTouchingTheFolder) {
  LoaderFixture f;
  EXPECT_EQ(f.loader.FileLoad(f.photos / "gone" / "a.jpg"), TLoadResult::Failed);
  EXPECT_EQ(f.window.messageCaption, "Unknown file format");
  EXPECT_TRUE(f.state.sFileName.empty());
}

TEST(PictureLoader, ARawFileIsDevelopedOnceAndKeepsItsFilesInTheNestedSidecarFolder) {
  LoaderFixture f;
  f.settings.SetKelvaroOpenContitions(TKelvaroOpenContitions::dcNever);
  const fs::path raw = f.RawFile("IMG 1.NEF");
  LogCapture log;
  ASSERT_EQ(f.loader.FileLoad(raw), TLoadResult::Loaded);
  EXPECT_TRUE(log.InOrder({"AnyToJpgEnter", "Start DcrawRunner Simple", "Load History Enter",
                           "RememberOriginalResized Enter", "PrepairImage Entered", "FileLoad done"}));
  const fs::path working = f.photos / "Quintaro" / "IMG 1.NEF.jpg";
  EXPECT_EQ(f.state.sFileName, working);
  EXPECT_EQ(f.state.FileNameBeforeChangeingToJPG, raw);
  EXPECT_EQ(f.loader.RAWCameraModel(), "NIKON D610");
  EXPECT_TRUE(f.state.WaitingForFullSizeRAW);
  EXPECT_TRUE(f.window.toolbarRaw);
  const fs::path nested = f.photos / "Quintaro" / "Quintaro";
  // The history as read is written back there (the window's undo step adds the records).
  EXPECT_TRUE(fs::exists(nested / "IMG 1.NEF.jpg.qvh"));
  EXPECT_TRUE(fs::exists(nested / "IMG 1.NEF.jpg.qvc"));
  EXPECT_TRUE(fs::exists(nested / "ro_IMG 1.NEF.jpg"));
  EXPECT_EQ(f.settings.LastFileOpened().toStdString(), raw.string());
  EXPECT_EQ(f.list.GetFileName(), fs::canonical(f.photos) / "IMG 1.NEF");
  ASSERT_EQ(f.raw.jobs.size(), 1u);
  EXPECT_EQ(f.raw.jobs[0].rawFile, raw);
  EXPECT_EQ(f.raw.jobs[0].workingJpeg, working);
  EXPECT_EQ(f.raw.jobs[0].generation, f.loader.Generation());

  ASSERT_EQ(f.loader.FileLoad(raw), TLoadResult::Loaded);
  EXPECT_EQ(f.raw.halfSize, 1);
  EXPECT_EQ(f.raw.jobs.size(), 1u);
  EXPECT_FALSE(f.state.WaitingForFullSizeRAW);
}

TEST(PictureLoader, TheBackgroundResultGoesOnlyToItsOwnOpening) {
  LoaderFixture f;
  f.settings.SetKelvaroOpenContitions(TKelvaroOpenContitions::dcNever);
  const fs::path raw = f.RawFile("a.nef");
  ASSERT_EQ(f.loader.FileLoad(raw), TLoadResult::Loaded);
  const TFullSizeJob job = f.raw.jobs.at(0);
  TFullSizeResult result{job.generation, Bitmap(80, 60), nullptr};

  // Another picture was opened meanwhile: the late result is dropped.
  ASSERT_EQ(f.loader.FileLoad(f.Picture("b.jpg")), TLoadResult::Loaded);
  f.raw.finishes.at(0)(result);
  EXPECT_TRUE(f.window.fullSource.Empty());

  // Its own opening gets it once the preview worker is idle.
  ASSERT_EQ(f.loader.FileLoad(raw), TLoadResult::Loaded);
  ASSERT_EQ(f.raw.jobs.size(), 1u);  // developed before: no second development
  f.raw.jobs.clear();
  f.raw.finishes.clear();
  fs::remove(raw.parent_path() / "Quintaro" / "a.nef.jpg");
  ASSERT_EQ(f.loader.FileLoad(raw), TLoadResult::Loaded);
  ASSERT_EQ(f.raw.jobs.size(), 1u);
  result.generation = f.raw.jobs[0].generation;
  f.state.ThreadRunning = true;
  f.raw.finishes[0](result);
  EXPECT_TRUE(f.window.fullSource.Empty());
  ASSERT_EQ(f.window.retries.size(), 1u);
  f.state.ThreadRunning = false;
  f.window.retries[0]();
  EXPECT_EQ(f.window.fullSource.Width(), 80);
  EXPECT_FALSE(f.state.WaitingForFullSizeRAW);

  // A failed development is told once; the half-size picture stays.
  f.state.WaitingForFullSizeRAW = true;
  f.raw.finishes[0](TFullSizeResult{result.generation, {}, std::make_exception_ptr(std::runtime_error("dcraw died"))});
  EXPECT_TRUE(f.window.information.contains("dcraw died"));
  EXPECT_TRUE(f.state.WaitingForFullSizeRAW);
}

TEST(PictureLoader, TheOpenChoiceDecidesBetweenHalfSizeAndTheFrontEnd) {
  struct Case {
    TKelvaroOpenContitions choice;
    bool bright;
    int halfSize, frontEnd;
    std::size_t jobs;
  };
  const Case cases[] = {
      {TKelvaroOpenContitions::dcNever, true, 1, 0, 1},
      {TKelvaroOpenContitions::dcAlways, false, 0, 1, 0},
      {TKelvaroOpenContitions::dcWhenClipped, false, 1, 0, 1},
      {TKelvaroOpenContitions::dcWhenClipped, true, 1, 1, 0},
  };
  for (const Case& c : cases) {
    LoaderFixture f;
    f.settings.SetKelvaroOpenContitions(c.choice);
    f.raw.bright = c.bright;
    const fs::path raw = f.RawFile("a.dng");
    ASSERT_EQ(f.loader.FileLoad(raw), TLoadResult::Loaded);
    EXPECT_EQ(f.raw.halfSize, c.halfSize);
    EXPECT_EQ(f.raw.frontEnd, c.frontEnd);
    EXPECT_EQ(f.raw.jobs.size(), c.jobs);
    EXPECT_EQ(f.state.WaitingForFullSizeRAW, c.jobs == 1);
  }
}

TEST(PictureLoader, AToolFailureIsShownWithTheToolsMessage) {
  LoaderFixture f;
  const fs::path good = f.Picture("a.jpg");
  ASSERT_EQ(f.loader.FileLoad(good), TLoadResult::Loaded);
  f.raw.fail = true;
  const fs::path raw = f.photos / "b.nef";
  WriteFileAtomically(raw, "not a raw");
  EXPECT_EQ(f.loader.FileLoad(raw), TLoadResult::Failed);
  EXPECT_TRUE(f.window.messageText.contains("Cannot decode file x.nef"));
  EXPECT_NE(f.window.messageCaption, "Unknown file format");
  EXPECT_EQ(f.state.sFileName, good);
  // In a folder of its own, the failed development leaves no sidecar folder behind.
  fs::create_directories(f.photos / "fresh");
  WriteFileAtomically(f.photos / "fresh" / "c.nef", "not a raw");
  EXPECT_EQ(f.loader.FileLoad(f.photos / "fresh" / "c.nef"), TLoadResult::Failed);
  EXPECT_FALSE(fs::exists(f.photos / "fresh" / "Quintaro"));
}

TEST(PictureLoader, AnUnreadableWorkingJpegIsMadeAgainOnce) {
  LoaderFixture f;
  f.settings.SetKelvaroOpenContitions(TKelvaroOpenContitions::dcNever);
  const fs::path raw = f.RawFile("a.nef");
  fs::create_directories(f.photos / "Quintaro");
  WriteFileAtomically(f.photos / "Quintaro" / "a.nef.jpg", "left by an older program");
  EXPECT_EQ(f.loader.FileLoad(raw), TLoadResult::Loaded);
  EXPECT_EQ(f.raw.halfSize, 1);
}

// The user's opening reads the picture in the background, its RAW development included,
// the input held; a failure there is reported once, without running the tool again.
TEST(PictureLoader, TheUsersOpeningReadsInTheBackgroundAndReportsAFailureOnce) {
  LoaderFixture f;
  f.settings.SetKelvaroOpenContitions(TKelvaroOpenContitions::dcNever);
  f.keepBackgroundWork = true;
  const auto runKept = [&] {
    for (const std::function<void()>& work : std::exchange(f.kept, {})) work();
  };
  const auto runSoon = [&] {
    for (const std::function<void()>& step : std::exchange(f.window.soon, {})) step();
  };
  const fs::path raw = f.RawFile("a.nef");
  int followed = 0;
  f.loader.Open(raw, [&] { ++followed; });
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"hold input"}));
  EXPECT_TRUE(f.window.hourglass);
  EXPECT_TRUE(f.loader.Loading());
  EXPECT_EQ(f.raw.halfSize, 0);  // developed by the worker, not here
  ASSERT_EQ(f.kept.size(), 1u);
  runKept();
  EXPECT_EQ(f.raw.halfSize, 1);
  EXPECT_TRUE(f.state.sFileName.empty());
  EXPECT_EQ(followed, 0);
  runSoon();
  const fs::path working = f.photos / "Quintaro" / "a.nef.jpg";
  EXPECT_EQ(f.state.sFileName, working);
  EXPECT_EQ(f.state.FileNameBeforeChangeingToJPG, raw);
  EXPECT_EQ(f.loader.RAWCameraModel(), "NIKON D610");
  EXPECT_EQ(followed, 1);
  EXPECT_EQ(f.window.calls.back(), "release input");
  EXPECT_FALSE(f.window.hourglass);
  EXPECT_FALSE(f.loader.Loading());
  runKept();  // the screen copy

  f.raw.fail = true;
  const fs::path broken = f.photos / "b.nef";
  WriteFileAtomically(broken, "not a raw");
  f.loader.Open(broken, [&] { ++followed; });
  runKept();
  runSoon();
  EXPECT_EQ(f.raw.halfSize, 2);
  EXPECT_TRUE(f.window.messageText.contains("Cannot decode file x.nef"));
  EXPECT_EQ(f.state.sFileName, working);
  EXPECT_EQ(followed, 2);
  EXPECT_FALSE(f.window.hourglass);
  EXPECT_FALSE(f.loader.Loading());

  // A refusal that needs no reading comes at once.
  f.window.calls.clear();
  f.loader.Open(f.photos / "gone.jpg", [&] { ++followed; });
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"message"}));
  EXPECT_TRUE(f.kept.empty());
  EXPECT_EQ(followed, 3);
}

// Kelvaro's reload of the RAW picture on screen runs on a worker, the input held, and opens
// its picture; when it fails, the picture on screen stays and the failure is told.
TEST(PictureLoader, AReloadThroughTheFrontEndRunsInTheBackgroundAndOpensItsPicture) {
  LoaderFixture f;
  f.settings.SetKelvaroOpenContitions(TKelvaroOpenContitions::dcNever);
  const fs::path raw = f.RawFile("a.nef");
  ASSERT_EQ(f.loader.FileLoad(raw), TLoadResult::Loaded);
  const Bitmap halfSize = f.window.engineSource;
  // Its screen copy was made in an earlier session: the front end writes the picture anew.
  const fs::path working = f.photos / "Quintaro" / "a.nef.jpg";
  ASSERT_TRUE(fs::exists(ScreenCopyFileName(working)));
  fs::last_write_time(ScreenCopyFileName(working), fs::last_write_time(working) - std::chrono::hours(1));
  fs::last_write_time(working, fs::last_write_time(working) - std::chrono::hours(1));
  f.keepBackgroundWork = true;
  f.window.calls.clear();
  f.loader.ReloadThroughFrontEnd(raw);
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"hold input"}));
  EXPECT_EQ(f.raw.frontEnd, 0);  // not on this thread
  f.Settle();
  EXPECT_EQ(f.raw.frontEnd, 1);
  EXPECT_EQ(f.state.sFileName, working);
  const Bitmap developed = f.window.engineSource;
  EXPECT_FALSE(developed == halfSize);  // the front end's picture
  EXPECT_EQ(f.window.calls.back(), "release input");
  EXPECT_FALSE(f.window.hourglass);

  f.raw.frontEndFails = true;
  const std::uint64_t openings = f.loader.Generation();
  f.loader.ReloadThroughFrontEnd(raw);
  f.Settle();
  EXPECT_EQ(f.raw.frontEnd, 2);
  EXPECT_TRUE(f.window.messageText.contains("Kelvaro ended with exit code 1"));
  EXPECT_EQ(f.loader.Generation(), openings);
  EXPECT_TRUE(f.window.engineSource == developed);
  EXPECT_FALSE(f.window.hourglass);
  EXPECT_FALSE(f.loader.Loading());
}

// Only the newest opening asked for meanwhile follows, from the event loop and read in the
// background, the input held until it is open.
TEST(PictureLoader, AnOpeningAskedForDuringAnOpeningFollowsItNewestOnlyReadInTheBackground) {
  LoaderFixture f;
  f.keepBackgroundWork = true;
  const fs::path a = f.Picture("a.jpg"), b = f.Picture("b.jpg"), c = f.Picture("c.jpg");
  f.window.duringWait = [&] {
    EXPECT_EQ(f.loader.FileLoad(b), TLoadResult::Queued);
    EXPECT_EQ(f.loader.FileLoad(c), TLoadResult::Queued);
  };
  LogCapture log;
  EXPECT_EQ(f.loader.FileLoad(a), TLoadResult::Loaded);
  EXPECT_EQ(f.state.sFileName, a);
  EXPECT_TRUE(f.loader.Loading());
  f.window.calls.clear();
  for (const std::function<void()>& step : std::exchange(f.window.soon, {})) step();
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"hold input"}));
  EXPECT_TRUE(f.window.hourglass);
  EXPECT_EQ(f.state.sFileName, a);  // read on the worker first
  f.Settle();
  EXPECT_EQ(f.state.sFileName, c);
  const std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "FileLoad done"), 2);
  EXPECT_EQ(f.window.calls.back(), "release input");
  EXPECT_FALSE(f.window.hourglass);
  EXPECT_FALSE(f.loader.Loading());

  // Asked for while the window closes: nothing more is opened and the input is let go.
  f.window.duringWait = [&] { f.loader.FileLoad(b); };
  f.loader.FileLoad(a);
  f.window.closing = true;
  f.window.calls.clear();
  f.Settle();
  EXPECT_EQ(f.state.sFileName, a);
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"release input"}));
  EXPECT_FALSE(f.loader.Loading());
}

TEST(FullSizeDevelopment, ATurnedPictureIsHandedOverTurnedAndItsPreparedCopyMadeAgain) {
  TempHome home;
  testing_support::FakeTool dcraw{home.path(), "dcraw"};
  TQVSettings().WriteTextSetting(TextSettingId::DcrawPath, QString::fromStdString(dcraw.program().string()));
  TQVSettings().WriteTextSetting(TextSettingId::DcrawOriginalPath, "/no/such/dcraw");
  WritePicture(home.path() / "developed.tiff", 12, 8);
  dcraw.SetOutput(ReadWholeFile(home.path() / "developed.tiff"));
  const fs::path photos = home.path() / "photos";
  fs::create_directories(photos / "Quintaro");
  WriteFileAtomically(photos / "a.nef", "raw");
  TFullSizeJob job;
  job.rawFile = photos / "a.nef";
  job.workingJpeg = photos / "Quintaro" / "a.nef.jpg";
  WritePicture(job.workingJpeg, 6, 4);  // the half-size development
  job.geometry.OrientationCorectionAngle = 90;
  job.preparedCopyNeeded = true;
  EnsurePreparedCopy(job.workingJpeg, job.geometry);

  const Bitmap handed = DevelopFullSize(job);
  EXPECT_EQ(handed.Width(), 8);
  EXPECT_EQ(handed.Height(), 12);
  EXPECT_EQ(ReadPictureSize(job.workingJpeg).width, 12);
  EXPECT_EQ(ReadPictureSize(PreparedCopyFileName(job.workingJpeg)).height, 12);
}

// A picture opened without a current screen copy shows a quick one made from a reduced
// decode at once; the whole decode, the copy and its cache are made in the background, to
// the bytes the copy always had, and an earlier opening's copy never replaces a later one's.
TEST(PictureLoader, AFirstOpeningShowsAQuickCopyUntilTheScreenCopyIsMadeInTheBackground) {
  LoaderFixture f;
  f.keepBackgroundWork = true;
  const fs::path jpeg = f.Picture("big.jpg", 960, 640);
  const fs::path upright = f.Picture("upright.jpg", 640, 960);
  const fs::path elsewhere = f.TwinElsewhere(jpeg);
  Bitmap expected;
  RememberOriginalResized(expected, elsewhere, 0, f.window.ScreenBox());

  ASSERT_EQ(f.loader.FileLoad(jpeg), TLoadResult::Loaded);
  EXPECT_FALSE(fs::exists(ScreenCopyFileName(jpeg)));
  ASSERT_EQ(f.kept.size(), 1u);
  EXPECT_EQ(f.loader.OriginalResizedToScreenSize().Width(), expected.Width());
  EXPECT_EQ(f.loader.OriginalResizedToScreenSize().Height(), expected.Height());
  f.kept[0]();
  EXPECT_TRUE(f.loader.OriginalResizedToScreenSize() == expected);
  EXPECT_EQ(ReadWholeFile(ScreenCopyFileName(jpeg)), ReadWholeFile(ScreenCopyFileName(elsewhere)));

  // Opened again: the cached copy as it decodes, no background work.
  const std::optional<Bitmap> cached = CurrentOriginalResized(elsewhere, 0, f.window.ScreenBox());
  ASSERT_TRUE(cached.has_value());
  ASSERT_EQ(f.loader.FileLoad(jpeg), TLoadResult::Loaded);
  EXPECT_EQ(f.kept.size(), 1u);
  EXPECT_TRUE(f.loader.OriginalResizedToScreenSize() == *cached);

  ASSERT_EQ(f.loader.FileLoad(upright), TLoadResult::Loaded);
  ASSERT_EQ(f.kept.size(), 2u);
  ASSERT_EQ(f.loader.FileLoad(jpeg), TLoadResult::Loaded);
  f.kept[1]();
  EXPECT_TRUE(f.loader.OriginalResizedToScreenSize() == *cached);
  EXPECT_TRUE(fs::exists(ScreenCopyFileName(upright)));
}

// A turn opens the picture again with its prepared copy made anew: the screen copy of the
// whole picture, turned, comes from the decode the copy was made from, saved at once to the
// bytes the copy always had, with no reduced decode and no background work.
TEST(PictureLoader, ATurnMakesTheScreenCopyFromThePreparedCopysDecode) {
  LoaderFixture f;
  f.keepBackgroundWork = true;
  const fs::path jpeg = f.Picture("big.jpg", 960, 640);
  const fs::path elsewhere = f.TwinElsewhere(jpeg);
  Bitmap expected;
  RememberOriginalResized(expected, elsewhere, 90, f.window.ScreenBox());

  ASSERT_EQ(f.loader.FileLoad(jpeg), TLoadResult::Loaded);
  ASSERT_EQ(f.kept.size(), 1u);  // the first opening's copy, made in the background
  f.kept[0]();
  TEditGeometry turned;
  turned.OrientationCorectionAngle = 90;
  WriteGeometryFile(GeometryFileName(jpeg), turned);
  ASSERT_EQ(f.loader.FileLoad(jpeg), TLoadResult::Loaded);
  EXPECT_EQ(f.kept.size(), 1u);
  EXPECT_TRUE(f.loader.OriginalResizedToScreenSize() == expected);
  EXPECT_EQ(ReadWholeFile(ScreenCopyFileName(jpeg)), ReadWholeFile(ScreenCopyFileName(elsewhere)));
  EXPECT_EQ(ReadWholeFile(ScreenCopyDescriptionFileName(jpeg)), ReadWholeFile(ScreenCopyDescriptionFileName(elsewhere)));
}

// A geometry command's opening reads the picture in the background, the user's input held
// till it is open and what follows the command has run; openings asked for meanwhile follow
// it. The screen shows the prepared copy as it decodes, as an opening in one go shows it.
TEST(PictureLoader, AGeometryChangeReadsThePictureInTheBackgroundWithTheInputHeld) {
  LoaderFixture f;
  const fs::path jpeg = f.Picture("big.jpg", 960, 640), other = f.Picture("other.jpg");
  const fs::path twin = f.TwinElsewhere(jpeg);
  ASSERT_EQ(f.loader.FileLoad(jpeg), TLoadResult::Loaded);
  f.keepBackgroundWork = true;
  f.kept.clear();
  TEditGeometry turned;
  turned.OrientationCorectionAngle = 90;
  turned.CropRectangle = PercentRect{10, 0, 90, 100};
  WriteGeometryFile(GeometryFileName(jpeg), turned);
  f.window.calls.clear();
  bool followed = false;
  Bitmap shownThen;
  f.loader.ReopenWithNewGeometry(jpeg, [&] {
    followed = true;
    shownThen = f.window.engineSource;
    EXPECT_EQ(f.state.sFileName, jpeg);  // before the opening asked for meanwhile
    f.window.calls.push_back("then");
  });
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"hold input"}));
  EXPECT_TRUE(f.window.hourglass);
  EXPECT_TRUE(f.loader.Loading());
  EXPECT_EQ(f.loader.FileLoad(other), TLoadResult::Queued);
  ASSERT_EQ(f.kept.size(), 1u);
  EXPECT_FALSE(followed);

  // The work's finishing step only asks for the opening: it comes from the event loop, where
  // a preview run still going could be waited for.
  const auto runKept = [&] {
    for (const std::function<void()>& work : std::exchange(f.kept, {})) work();
  };
  runKept();
  EXPECT_FALSE(followed);
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"hold input"}));
  const auto runSoon = [&] {
    for (const std::function<void()>& step : std::exchange(f.window.soon, {})) step();
  };
  runSoon();
  ASSERT_TRUE(followed);
  // The opening asked for meanwhile is read in the background as well, the input held still.
  EXPECT_EQ(f.state.sFileName, jpeg);
  EXPECT_TRUE(f.loader.Loading());
  f.Settle();
  const std::vector<std::string>& calls = f.window.calls;
  const auto at = [&](const char* call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  EXPECT_LT(at("refresh"), at("then"));
  EXPECT_LT(at("then"), at("release input"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "release input"), 1);
  EXPECT_EQ(calls.back(), "release input");
  EXPECT_FALSE(f.window.hourglass);
  EXPECT_FALSE(f.loader.Loading());
  EXPECT_EQ(f.state.sFileName, other);  // the queued opening followed
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "prepare"), 2);
  // The turned picture as a turn in one go shows it: the prepared copy's decode, fitted.
  EXPECT_TRUE(shownThen == PrepairRotatedRedEyeRemovedImage(twin, turned, f.window.ScreenBox(), true).screenImage);

  // Refused once read (a preview run that would not end): the hourglass goes all the same.
  f.loader.ReopenWithNewGeometry(jpeg, {});
  runKept();
  f.window.busy = true;
  runSoon();
  f.window.busy = false;
  EXPECT_FALSE(f.window.hourglass);
  EXPECT_FALSE(f.loader.Loading());

  // A window closing meanwhile opens nothing more, and lets go of the input.
  f.window.calls.clear();
  f.loader.ReopenWithNewGeometry(jpeg, [&] { f.window.calls.push_back("then"); });
  f.window.closing = true;
  runKept();
  runSoon();
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"hold input", "release input"}));
  EXPECT_EQ(f.state.sFileName, other);
  EXPECT_FALSE(f.loader.Loading());
}

}  // namespace
}  // namespace quintaro
