#pragma once
// Opening a picture in the editor (FileLoad): the write test of its folder, the wait for a
// running preview, the working JPEG of a RAW or OpenEXR picture, its edit history and
// geometry, the screen-sized images, then the hand-over to the engines and the controls
// and the first preview. The new picture is built aside and committed only once it was
// read, so a picture that cannot be opened leaves the one on screen, its state and every
// sidecar file as they were. An opening asked for while one runs (the film roll, the
// stepping timer) follows it, from the event loop and read in the background as the user's
// own opening, the input held from the first until it has been read; only the newest such
// request is kept.
//
// A RAW picture opened with a quick half-size development gets its full-size development
// in the background; its result is handed to the engine only while the same opening is
// the current one.

#include <QString>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "editor/session/editor_state.h"
#include "editor/document/raw_development.h"
#include "editor/preview/engine_guard.h"
#include "engine/params_record.h"
#include "platform/bitmap.h"
#include "services/sidecars/edit_history.h"
#include "services/files/files_in_a_folder_list.h"
#include "services/settings/qv_settings.h"
#include "services/sidecars/screen_copies.h"

namespace quintaro {

// What the opening needs of the main window; each on the UI thread.
class TPictureLoadWindow {
 public:
  virtual ~TPictureLoadWindow() = default;
  // The editor's engines, taken through the engine guard once the preview and
  // second-monitor workers are idle: with `wait`, after waiting while they are busy (serving
  // only the dispatcher's queue, never the event loop, at most 50 waits of 100 ms); nothing
  // when they are still busy.
  virtual std::optional<TEngineAccess> TakeEngines(bool wait) = 0;
  virtual void ShowMessage(const QString& text, const QString& caption) = 0;
  virtual void ShowInformation(const QString& text) = 0;
  virtual void SetHourglass(bool on) = 0;
  // The picture area the screen-sized images are fitted into.
  virtual TScreenBox ScreenBox() const = 0;
  // The geometry into the three engines (turn and straightening as one angle, the crop);
  // the screen engine's second layer is emptied.
  virtual void HandGeometryToEngines(double rotationAngle, PercentRect crop) = 0;
  virtual PercentRect ScreenEngineGeneralCrop() const = 0;
  // The screen engine's source (the caller keeps the bitmap).
  virtual void PrepairImage(const Bitmap& screenImage) = 0;
  // The full-size picture of a RAW development into the screen engine (only while the
  // preview worker is idle).
  virtual void SetBaseImageFull(const Bitmap& picture) = 0;
  // Runs `step` again a little later on the UI thread (the preview worker was busy).
  virtual void RetryLater(std::function<void()> step) = 0;
  virtual void ShowCropBoxes(PercentRect crop) = 0;
  // The controls reset to their defaults; returns the record they make.
  virtual TLomoProcessorParamsV2 ResetControls() = 0;
  // The record into the working record and every control.
  virtual void ShowRecord(const TLomoProcessorParamsV2& record) = 0;
  // The undo history: a new picture's (an all-zero entry 0, the reset record at position
  // 1), or the one its history file held.
  virtual void ResetUndoHistory(const TLomoProcessorParamsV2& record) = 0;
  virtual void RestoreUndoHistory(const TEditHistory& history) = 0;
  // The view fitted to the window, the prior 1:1 position cleared.
  virtual void FitView() = 0;
  virtual void ScheduleEffectsRefresh() = 0;
  // The geometry edit boxes.
  virtual void ShowGeometry(const TEditGeometry& geometry) = 0;
  // The exposure line and the metadata panel; a failure here does not fail the opening.
  virtual void ShowMetadata(const std::filesystem::path& opened, const std::filesystem::path& metadataSource) = 0;
  virtual void LayoutToolbar(bool rawPicture) = 0;
  // The film roll's view of the folder, when it shows.
  virtual void RefreshFilmRoll() {}
  // An edit of the picture being left that still waits for its undo entry is written into
  // that picture's history, before the new picture takes its place.
  virtual void FlushPendingHistory() {}
  // The user's input kept back (on) and handed on in its order (off), while the picture is
  // read in the background.
  virtual void HoldInput(bool) {}
  // The window is closing: nothing is opened any more.
  virtual bool Closing() const { return false; }
  // Crop mode shows the picture it was entered on: it ends before another opening begins.
  virtual void LeaveCropModeForOpening() {}
  // Runs `step` on the UI thread from the event loop, once the current call has returned.
  virtual void RunSoon(std::function<void()> step) { step(); }
};

enum class TLoadResult {
  Loaded,
  NoWritePermission,  // refused before anything changed
  Busy,               // refused before anything changed
  Failed,             // the previous picture stays
  Queued,             // another opening runs; this one follows it
};

// A tool that makes the working JPEG failed (dcraw, the front end, the OpenEXR tools).
class TToolFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TPictureLoader {
 public:
  TPictureLoader(TEditorState& state, TPictureLoadWindow& window, TRawDevelopment& raw, TQVSettings& settings,
                 TFilesInAFolderList& folderList);

  // Opens the picture; reports its own failures. Asked for while an opening runs, the
  // request is kept and, once that has ended, read in the background as Open reads it; only
  // the newest is kept.
  TLoadResult FileLoad(const std::filesystem::path& fileName);
  // The same opening with the picture read on another thread (for a RAW or OpenEXR picture
  // its working JPEG made there first), crop mode left first and the user's input held
  // meanwhile; then it is opened from what was read, on the UI thread, and `then` follows.
  // A refusal that needs no reading (no such file, no write permission) and an opening while
  // another runs come at once, as FileLoad's.
  void Open(const std::filesystem::path& fileName, std::function<void()> then = {});
  // The RAW picture developed again by the front end into its working JPEG (the front end's
  // window shown), then opened; both on another thread, as Open reads, the input held. A
  // failure of the front end is reported as the opening's, and the picture on screen stays.
  void ReloadThroughFrontEnd(const std::filesystem::path& rawFile);
  // The picture on screen opened again after a change of its geometry, then `then` (both on
  // the UI thread). The picture is read on another thread (its prepared copy made anew, with
  // the screen images), the user's input held meanwhile; then it is opened from what was
  // read, as FileLoad opens it. An opening that runs already, or a working file not there,
  // opens at once.
  void ReopenWithNewGeometry(const std::filesystem::path& fileName, std::function<void()> then);

  bool Loading() const { return loading_ || next_soon_; }
  // Counts openings; a background result of another one is dropped.
  std::uint64_t Generation() const { return generation_; }
  // The background development's result (UI thread).
  void FullSizeFinished(TFullSizeResult result);

  // The last RAW conversion's names and camera.
  const std::filesystem::path& RAWFileName() const { return raw_file_; }
  const std::filesystem::path& JPGFileName() const { return jpg_file_; }
  const std::string& RAWCameraModel() const { return raw_camera_; }
  // The screen-sized copy of the unedited working picture (turned by its orientation and
  // quarter turns, neither straightened nor cropped); empty before the first opening. A
  // picture opened without a current cached copy has a quick stand-in until the copy (and
  // its cache) has been made in the background.
  const Bitmap& OriginalResizedToScreenSize() const { return original_resized_; }

  // How background work runs: `work` on another thread, then `finish` on the UI thread with
  // its failure or nullptr (TThreadRuner::Run unless a test sets another).
  using TBackgroundRunner =
      std::function<void(std::function<void()> work, std::function<void(std::exception_ptr)> finish)>;
  void SetBackgroundRunner(TBackgroundRunner runner) { background_ = std::move(runner); }

 private:
  struct TAside;
  // `built`: the picture already read aside (moved from), else it is read here. `then` runs
  // after this opening, before the openings asked for meanwhile.
  TLoadResult FileLoad(const std::filesystem::path& fileName, TAside* built, const std::function<void()>& then);
  TLoadResult LoadOnce(const std::filesystem::path& fileName, TAside* built);
  static TAside AsideOf(const std::filesystem::path& fileName, TScreenBox box);
  // What reading needs of the window and the settings, taken on the UI thread.
  TAside StartAside(const std::filesystem::path& fileName) const;
  // Reads the picture into `aside` (any thread): its working JPEG made when missing.
  void BuildAside(const std::filesystem::path& fileName, TAside& aside) const;
  static void ReadPicture(TAside& aside);
  // Open, with the RAW front end run first when `frontEndFirst`.
  void OpenInBackground(const std::filesystem::path& fileName, std::function<void()> then, bool frontEndFirst);
  // `work` reads into `aside` on another thread, the input held; then the picture opens from
  // it, or, when the reading failed and `readAgain` is set, is read again in the opening.
  void ReadInBackground(const std::filesystem::path& fileName, std::shared_ptr<TAside> aside,
                        std::function<void()> work, std::function<void()> then, bool readAgain);
  void RunInBackground(std::function<void()> work, std::function<void(std::exception_ptr)> finish);
  // The opening asked for meanwhile begins from the event loop.
  void OpenPendingSoon();
  // The held input handed on and the hourglass gone, unless another opening is being read.
  void EndHoldUnlessReading();
  void AnyToJpg(const std::filesystem::path& fileName, TAside& aside) const;
  void Commit(const std::filesystem::path& fileName, TAside& aside);
  void StartScreenCopy(const std::filesystem::path& working, int orientationCorrection, TScreenBox box);

  TEditorState& state_;
  TPictureLoadWindow& window_;
  TRawDevelopment& raw_;
  TQVSettings& settings_;
  TFilesInAFolderList& folder_list_;
  std::filesystem::path raw_file_, jpg_file_;
  std::string raw_camera_;
  std::uint64_t generation_ = 0;
  bool loading_ = false;
  bool next_soon_ = false;  // the opening asked for meanwhile is about to begin
  std::optional<std::filesystem::path> pending_;
  TBackgroundRunner background_;
  // The screen-sized images of the picture on screen (the screen engine may keep a view).
  Bitmap original_resized_, rotated_cropped_resized_;
};

}  // namespace quintaro
