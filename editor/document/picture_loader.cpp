#include "editor/document/picture_loader.h"

#include <QFile>

#include <memory>
#include <system_error>
#include <utility>

#include "editor/document/quick_preview.h"
#include "engine/thread_runner.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "services/sidecars/brush_mask_carry.h"
#include "services/files/file_operations.h"
#include "services/files/file_name_bytes.h"
#include "services/sidecars/prepared_copy.h"
#include "services/sidecars/sidecar_names.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

QString Tr(const char* text) { return TranslateText(QString::fromUtf8(text)); }

// The name kept for the next start, which may run from another folder: absolute, without
// links, "." or "..".
fs::path AbsoluteCanonical(const fs::path& file) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  if (ec) return file;
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : canonical;
}

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

// The refusal with the file it is about, so the user knows which of several pictures
// (the film roll, stepping through a folder) could not be opened.
QString CannotOpen(const fs::path& fileName) {
  return Tr("The file can not be opened. Sorry.") + QStringLiteral("\n\n") + QFile::decodeName(fileName.c_str());
}

}  // namespace

// The new picture as read, before anything of the editor changes.
struct TPictureLoader::TAside {
  fs::path working;
  fs::path beforeJpg;
  bool convertedNow = false;  // this opening made the working JPEG
  TLoadedHistory loaded;
  bool preparedCopyNeeded = false;
  Bitmap original;
  bool screenCopyToMake = false;  // `original` is a quick stand-in
  TScreenBox box;
  Bitmap rotatedCropped;
  std::optional<TFullSizeJob> fullSize;
  TKelvaroOpenContitions rawChoice = TKelvaroOpenContitions::dcNever;
  // The RAW conversion's names and camera, kept by the loader once the picture is read.
  fs::path rawFile, jpgFile;
  std::string rawCamera;
  std::exception_ptr failure;  // reading it failed (in the background)
};

TPictureLoader::TPictureLoader(TEditorState& state, TPictureLoadWindow& window, TRawDevelopment& raw,
                               TQVSettings& settings, TFilesInAFolderList& folderList)
    : state_(state), window_(window), raw_(raw), settings_(settings), folder_list_(folderList) {}

TLoadResult TPictureLoader::FileLoad(const fs::path& fileName) { return FileLoad(fileName, nullptr, {}); }

TLoadResult TPictureLoader::FileLoad(const fs::path& fileName, TAside* built, const std::function<void()>& then) {
  if (Loading()) {
    pending_ = fileName;
    return TLoadResult::Queued;
  }
  TLoadResult result = TLoadResult::Failed;
  {
    loading_ = true;
    struct TEnd {
      bool& loading;
      ~TEnd() { loading = false; }
    } end{loading_};
    result = LoadOnce(fileName, built);
    if (then) then();
  }
  if (pending_) OpenPendingSoon();
  return result;
}

void TPictureLoader::OpenPendingSoon() {
  next_soon_ = true;
  window_.RunSoon([this] {
    next_soon_ = false;
    const std::optional<fs::path> next = std::exchange(pending_, std::nullopt);
    if (next && !window_.Closing()) Open(*next);
    EndHoldUnlessReading();
  });
}

void TPictureLoader::EndHoldUnlessReading() {
  // An opening asked for meanwhile keeps the input held and the hourglass until it was read.
  if (Loading()) return;
  window_.SetHourglass(false);
  window_.HoldInput(false);
}

TLoadResult TPictureLoader::LoadOnce(const fs::path& fileName, TAside* built) {
  if (!Exists(fileName)) {
    LogLine("The file " + fileName.string() + " does not exist");
    window_.ShowMessage(CannotOpen(fileName), Tr("Unknown file format"));
    return TLoadResult::Failed;
  }
  const fs::path folder = FolderOf(fileName);
  if (!TFileOperations::IsDirectoryWriteable(folder)) {
    LogLine("Now writing rights to " + folder.string());
    window_.ShowMessage(CannotOpen(fileName), Tr("No write permission"));
    return TLoadResult::NoWritePermission;
  }
  const QString busy = Tr("Can't load the file - prior image processing still in progress.");
  if (!window_.TakeEngines(true)) {
    LogLine(busy.toStdString());
    window_.ShowInformation(busy);
    return TLoadResult::Busy;
  }

  // An edit still waiting for the undo timer is stored before the history is read: a reload
  // after a crop or a turn, or the same picture opened again, must find it.
  window_.FlushPendingHistory();
  TLoadResult result = TLoadResult::Loaded;
  window_.SetHourglass(true);
  try {
    TAside aside;
    if (built) {
      aside = std::move(*built);
    } else {
      aside = StartAside(fileName);
      BuildAside(fileName, aside);
    }
    if (!aside.jpgFile.empty()) {
      raw_file_ = aside.rawFile;
      jpg_file_ = aside.jpgFile;
      raw_camera_ = aside.rawCamera;
    }
    if (aside.failure) std::rethrow_exception(aside.failure);
    // The outside tools may have let a run start meanwhile: the engines are taken again and
    // held until the new picture is in them.
    const std::optional<TEngineAccess> access = window_.TakeEngines(true);
    if (access) {
      Commit(fileName, aside);
    } else {
      LogLine(busy.toStdString());
      window_.SetHourglass(false);
      window_.ShowInformation(busy);
      result = TLoadResult::Busy;
    }
  } catch (const TToolFailure& failure) {
    LogLine(failure.what());
    window_.SetHourglass(false);
    window_.ShowMessage(CannotOpen(fileName) + QStringLiteral("\n\n") + QString::fromStdString(failure.what()),
                        QStringLiteral("Quintaro"));
    result = TLoadResult::Failed;
  } catch (const std::exception& failure) {
    LogLine(failure.what());
    window_.SetHourglass(false);
    window_.ShowMessage(CannotOpen(fileName), Tr("Unknown file format"));
    result = TLoadResult::Failed;
  }
  LogLine("FileLoad done");
  return result;
}

// The file the picture is read from: its working JPEG for a RAW or OpenEXR picture.
TPictureLoader::TAside TPictureLoader::AsideOf(const fs::path& fileName, TScreenBox box) {
  TAside aside;
  aside.working = NeedsWorkingJpeg(fileName) ? WorkingJpegNameOf(fileName) : fileName;
  if (aside.working != fileName) aside.beforeJpg = fileName;
  aside.box = box;
  return aside;
}

TPictureLoader::TAside TPictureLoader::StartAside(const fs::path& fileName) const {
  TAside aside = AsideOf(fileName, window_.ScreenBox());
  aside.rawChoice = settings_.KelvaroOpenContitions();
  return aside;
}

void TPictureLoader::BuildAside(const fs::path& fileName, TAside& aside) const {
  if (aside.working != fileName && !Exists(aside.working)) {
    LogLine("AnyToJpgEnter");
    AnyToJpg(fileName, aside);
  }
  try {
    ReadPicture(aside);
  } catch (const std::exception& failure) {
    // A working JPEG an older program left that cannot be read is made once more.
    if (aside.convertedNow || aside.working == fileName) throw;
    LogLine(failure.what());
    LogLine("AnyToJpgEnter");
    AnyToJpg(fileName, aside);
    ReadPicture(aside);
  }
  if (aside.fullSize) {
    aside.fullSize->preparedCopyNeeded = aside.preparedCopyNeeded;
    aside.fullSize->geometry = aside.loaded.geometry;
  }
}

void TPictureLoader::ReadPicture(TAside& aside) {
  LogLine("Load History Enter");
  aside.loaded = ReadEditHistory(aside.working);
  if (aside.loaded.historyFileState == THistoryFileState::Unreadable)
    throw std::runtime_error("The edit history of " + aside.working.string() + " can't be read");
  const TEditGeometry& geometry = aside.loaded.geometry;
  const TScreenBox box = aside.box;
  LogLine("RememberOriginalResized Enter");
  // The cached copy, or a quick one from a reduced decode: the whole picture is decoded for
  // the copy and its cache in the background, never here.
  std::optional<Bitmap> original = CurrentOriginalResized(aside.working, geometry.OrientationCorectionAngle, box);
  aside.preparedCopyNeeded = PreparedCopyNeeded(aside.working, geometry);
  if (aside.preparedCopyNeeded) {
    LogLine("PrepairRotatedRedEyeRemovedImage Enter");
    // A prepared copy made now (a turn, a new crop) decodes the whole picture: the copy is
    // made from it too, and not from another decode here and one more in the background.
    TPreparedScreenImage prepared =
        PrepairRotatedRedEyeRemovedImage(aside.working, geometry, box, !original.has_value());
    aside.rotatedCropped = std::move(prepared.screenImage);
    if (!original) original = std::move(prepared.originalResized);
  }
  if (original) {
    aside.original = std::move(*original);
  } else {
    aside.original = QuickOriginalResized(aside.working, geometry.OrientationCorectionAngle, box);
    aside.screenCopyToMake = true;
  }
}

void TPictureLoader::AnyToJpg(const fs::path& fileName, TAside& aside) const {
  std::error_code ec;
  const fs::path sidecars = SidecarFolderOf(fileName);
  const bool hadSidecars = fs::is_directory(sidecars, ec);
  const fs::path jpg = TFileOperations::JpgFileName(fileName);
  aside.fullSize.reset();
  try {
    if (TFileOperations::FileIsEXR(fileName)) {
      raw_.ConvertExr(fileName, jpg);
      aside.jpgFile = jpg;
    } else {
      const std::string camera = raw_.CameraModel(fileName);
      aside.rawFile = fileName;
      aside.jpgFile = jpg;
      aside.rawCamera = camera;
      const TKelvaroOpenContitions choice = aside.rawChoice;
      bool frontEnd = choice == TKelvaroOpenContitions::dcAlways;
      if (!frontEnd) {
        LogLine("Start DcrawRunner Simple");
        raw_.DevelopHalfSize(fileName, jpg, camera);
        if (choice == TKelvaroOpenContitions::dcWhenClipped)
          frontEnd = ClippedPixelShare(LoadImageFile(jpg)) > kClippedShare;
      }
      if (frontEnd) {
        LogLine("Start DcrawRunner Full");
        raw_.RunFrontEnd(fileName, jpg);
      } else {
        TFullSizeJob job;
        job.rawFile = fileName;
        job.workingJpeg = jpg;
        job.cameraModel = camera;
        aside.fullSize = job;
      }
    }
  } catch (const std::exception& failure) {
    // A RAW file no tool reads leaves no sidecar folder beside it (removed only when empty).
    if (!hadSidecars) fs::remove(sidecars, ec);
    throw TToolFailure(failure.what());
  }
  aside.convertedNow = true;
}

void TPictureLoader::Commit(const fs::path& fileName, TAside& aside) {
  window_.FlushPendingHistory();
  ++generation_;
  state_.sFileName = aside.working;
  state_.FileNameBeforeChangeingToJPG = aside.beforeJpg;
  state_.Geometry = aside.loaded.geometry;
  state_.PreparedCopyNeeded = aside.preparedCopyNeeded;
  state_.WaitingForFullSizeRAW = aside.fullSize.has_value();
  const TEditGeometry& geometry = state_.Geometry;
  // What the picture's history files held is written back only now that it was read.
  fs::path keptAside;
  StoreLoadedHistory(aside.working, aside.loaded, &keptAside);
  window_.HandGeometryToEngines(geometry.OrientationCorectionAngle + geometry.RotationAngle, geometry.CropRectangle);
  window_.ShowCropBoxes(window_.ScreenEngineGeneralCrop());

  try {
    AdoptMasksPaintedBeforeGeometry(aside.working, geometry);
  } catch (const std::exception& failure) {
    LogLine(failure.what());
  }
  LogLine("PrepairImage Entered");
  original_resized_ = std::move(aside.original);
  rotated_cropped_resized_ = std::move(aside.rotatedCropped);
  window_.PrepairImage(aside.preparedCopyNeeded ? rotated_cropped_resized_ : original_resized_);

  const TEditHistory& history = aside.loaded.history;
  if (history.records.empty() || history.position < 0 ||
      history.position >= static_cast<int>(history.records.size())) {
    window_.ResetUndoHistory(window_.ResetControls());
  } else {
    window_.ShowRecord(history.records[static_cast<std::size_t>(history.position)]);
    window_.RestoreUndoHistory(history);
  }

  window_.FitView();
  settings_.SaveLastFileOpened(PathFileName(AbsoluteCanonical(fileName)));
  folder_list_.CreateFileListFromAFolder(fileName);

  LogLine("Starting to update detailed image Enter");
  window_.ScheduleEffectsRefresh();
  window_.ShowGeometry(geometry);
  try {
    window_.ShowMetadata(fileName, aside.beforeJpg.empty() ? fileName : aside.beforeJpg);
  } catch (const std::exception& failure) {
    LogLine(failure.what());
  }
  window_.SetHourglass(false);
  // The picture opens without the edits its history file held: the user hears of it and
  // finds the file beside the new one.
  if (!keptAside.empty())
    window_.ShowInformation(TextAndFileName(Tr("The edit history could not be read; it is kept as"), keptAside));
  window_.LayoutToolbar(TFileOperations::FileIsRAW(fileName) || TFileOperations::FileIsRAW(aside.working));

  if (aside.screenCopyToMake) StartScreenCopy(aside.working, geometry.OrientationCorectionAngle, aside.box);
  if (aside.fullSize) {
    aside.fullSize->generation = generation_;
    std::error_code ec;
    const fs::file_time_type stamp = fs::last_write_time(aside.working, ec);
    if (!ec) aside.fullSize->workingStamp = stamp;
    raw_.StartFullSize(*aside.fullSize, [this](TFullSizeResult done) { FullSizeFinished(std::move(done)); });
  }
}

void TPictureLoader::StartScreenCopy(const fs::path& working, int orientationCorrection, TScreenBox box) {
  auto made = std::make_shared<Bitmap>();
  auto work = [made, working, orientationCorrection, box] {
    RememberOriginalResized(*made, working, orientationCorrection, box);
  };
  auto finish = [this, made, generation = generation_](std::exception_ptr failure) {
    if (failure) {
      LogLine("The screen copy could not be made: " + FailureText(failure));
      return;
    }
    // Only for the opening that asked for it.
    if (generation == generation_ && !made->Empty()) original_resized_ = std::move(*made);
  };
  RunInBackground(std::move(work), std::move(finish));
}

void TPictureLoader::RunInBackground(std::function<void()> work, std::function<void(std::exception_ptr)> finish) {
  if (background_)
    background_(std::move(work), std::move(finish));
  else
    TThreadRuner::Run(std::move(work), std::move(finish));
}

void TPictureLoader::Open(const fs::path& fileName, std::function<void()> then) {
  OpenInBackground(fileName, std::move(then), false);
}

void TPictureLoader::ReloadThroughFrontEnd(const fs::path& rawFile) { OpenInBackground(rawFile, {}, true); }

void TPictureLoader::OpenInBackground(const fs::path& fileName, std::function<void()> then, bool frontEndFirst) {
  // Also when queued: the opening running may come back to crop mode, and leaves it again.
  window_.LeaveCropModeForOpening();
  // What FileLoad refuses before reading is refused by it at once.
  if (Loading() || !Exists(fileName) || !TFileOperations::IsDirectoryWriteable(FolderOf(fileName))) {
    FileLoad(fileName);
    if (then) then();
    return;
  }
  auto aside = std::make_shared<TAside>(StartAside(fileName));
  // An edit still waiting for its undo entry is stored before any history is read.
  window_.FlushPendingHistory();
  auto work = [this, fileName, aside, frontEndFirst] {
    if (frontEndFirst) {
      // The front end's own window is up meanwhile; the user's work there ends it.
      try {
        raw_.RunFrontEnd(fileName, TFileOperations::JpgFileName(fileName));
      } catch (const std::exception& failure) {
        throw TToolFailure(failure.what());
      }
    }
    BuildAside(fileName, *aside);
  };
  // A failure is reported by the opening, not read again: that would run the RAW tools twice.
  ReadInBackground(fileName, aside, std::move(work), std::move(then), false);
}

void TPictureLoader::ReopenWithNewGeometry(const fs::path& fileName, std::function<void()> then) {
  auto aside = std::make_shared<TAside>(AsideOf(fileName, window_.ScreenBox()));
  if (Loading() || !Exists(aside->working)) {
    FileLoad(fileName);
    if (then) then();
    return;
  }
  // Read as the opening reads it, from the history files: an edit still waiting for its undo
  // entry is stored first. A failure here falls to the opening, which reports it.
  window_.FlushPendingHistory();
  ReadInBackground(fileName, aside, [aside] { ReadPicture(*aside); }, std::move(then), true);
}

void TPictureLoader::ReadInBackground(const fs::path& fileName, std::shared_ptr<TAside> aside,
                                      std::function<void()> work, std::function<void()> then, bool readAgain) {
  auto open = [this, fileName, aside, then = std::move(then), readAgain](std::exception_ptr failure) {
    loading_ = false;
    // A closing window opens nothing more; what the reading stored stays for the next start.
    if (!window_.Closing()) {
      if (failure) LogLine("The picture could not be read in the background: " + FailureText(failure));
      if (failure && !readAgain) aside->failure = failure;
      FileLoad(fileName, failure && readAgain ? nullptr : aside.get(), then);
    }
    EndHoldUnlessReading();  // also after a refusal, which comes before the opening's own
  };
  // Opened from the event loop, not within the worker's finishing step: there a preview run
  // in progress could not be waited for, and the opening would be refused.
  auto finish = [this, open = std::move(open)](std::exception_ptr failure) {
    window_.RunSoon([open, failure] { open(failure); });
  };
  // Openings asked for meanwhile follow this one.
  loading_ = true;
  window_.HoldInput(true);
  window_.SetHourglass(true);
  RunInBackground(std::move(work), std::move(finish));
}

void TPictureLoader::FullSizeFinished(TFullSizeResult result) {
  if (result.generation != generation_) {
    LogLine("A full-size RAW development of an earlier picture was dropped");
    return;
  }
  if (result.failure) {
    // The half-size picture stays, and the zoom label says so.
    const std::string message = "The full-size RAW development failed: " + FailureText(result.failure);
    LogLine(message);
    window_.ShowInformation(QString::fromStdString(message));
    return;
  }
  const std::optional<TEngineAccess> access = window_.TakeEngines(false);
  if (!access) {
    auto kept = std::make_shared<TFullSizeResult>(std::move(result));
    window_.RetryLater([this, kept] { FullSizeFinished(std::move(*kept)); });
    return;
  }
  state_.WaitingForFullSizeRAW = false;
  window_.SetBaseImageFull(result.picture);
  window_.ScheduleEffectsRefresh();
}

}  // namespace quintaro
