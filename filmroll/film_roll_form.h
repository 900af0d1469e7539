#pragma once
// The film roll (frmFolder): a black strip of the current folder's thumbnails over the
// bottom of the main window, a frameless child of it (a desktop may not let a program
// place windows of its own), right of the settings column. Selecting one picture opens
// it half a second later; selecting several prepares an export. What it shows and does
// lives in TFilmRollModel; this form shows the model, forwards the gestures, hands the
// thumbnails to its worker pool and places what comes back, and runs the batch export.

#include <QAction>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/export_settings.h"
#include "filmroll/export_settings_form.h"
#include "platform/clock.h"
#include "services/export/batch_export.h"
#include "services/film_roll/film_roll_model.h"
#include "services/film_roll/thumbnail_loader.h"

class QKeyEvent;
class QSlider;
class QToolButton;

namespace quintaro {

class TThumbnailView;

// The folder list and the index of the editor's current picture in it.
using TFolderListSnapshot = std::pair<std::vector<std::filesystem::path>, int>;

// What the strip asks of the editor window; each may be left out.
struct TFilmRollHost {
  // The window the strip lies over (its parent).
  QWidget* owner = nullptr;
  // Opens the chosen picture in the editor (its failures are the opening's to report).
  std::function<void(const std::filesystem::path&)> FileLoad;
  // The folder list of the open picture; the program's list when left out.
  std::function<TFolderListSnapshot()> FolderList;
  // The export's progress bar, stop button and closing message.
  TExportWindowCalls ExportCalls;
  // The export dialog's owner, settings and photo-service accounts.
  TExportDialogHost ExportDialog;
  // The photo services' albums and uploads of an export to an album; none: nothing is
  // uploaded.
  std::shared_ptr<TPhotoServiceUploads> Uploads;
  // The export dialog; TExportSettingsForm::GetSettings when left out.
  std::function<TExportSettings(TExportTarget)> GetSettings;
  // Makes one thumbnail on a worker; the program's maker (temporary folder, dcraw) when
  // left out.
  TThumbnailLoader::Maker MakeThumbnail;
  // The model's clock; the system clock when left out.
  Clock* clock = nullptr;
  // Keys pressed and released on the strip go to the editor's key handling. Left out,
  // they travel up to the owner window's own key events, as every key the strip does not
  // use; set, they are handed over here and go no further.
  std::function<void(QKeyEvent*)> KeyDown, KeyUp;
  int thumbnailThreads = DefaultThumbnailThreads();
};

class TfrmFolder : public QWidget {
 public:
  explicit TfrmFolder(TFilmRollHost host);
  // StopWorkers.
  ~TfrmFolder() override;

  // Places the strip over its window's bottom, fills it when the folder list changed,
  // selects the current picture and shows it, translated.
  void ShowImagesFromTheFolder();
  // The same with auto-hide on.
  void ShowImagesFromTheFolderWithAutoHide();
  // Hides the strip.
  void HideStrip();
  // The export dialog with `ExportTarget`; unless cancelled, the strip is filled and the
  // selected pictures are exported.
  void Export(TExportTarget ExportTarget);
  // The stop button of a running export.
  void SetExportToTerminate();
  bool ExportRunning() const;
  // Closing: stops and joins the export and the thumbnail workers (both work in the
  // temporary folder). Nothing is placed or reported afterwards.
  void StopWorkers();

  // Runs the delays that came due (the form's timer calls it; tests call it after moving
  // their clock).
  void RunDueDelays();
  // Moves the strip to the bottom of its window (after the window's size changed).
  void PlaceOverOwner();

  TFilmRollModel& Model() { return model_; }
  const TExportSettings& ExportSettings() const { return export_settings_; }
  TThumbnailView* imgThumbnails() const { return view_; }
  QSlider* gbrThumbnailScroller() const { return scroller_; }
  QToolButton* btnSave() const { return btn_save_; }
  QToolButton* btnSelectAll() const { return btn_select_all_; }
  QAction* actExportSelected() const { return act_export_selected_; }
  QAction* aSelectAll() const { return a_select_all_; }
  // The thumbnail placed in a slot (null pixmap: none yet).
  const QPixmap& Thumbnail(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Fill();
  void StartExport(const TExportSettings& settings);
  void ThumbnailArrived(std::uint64_t generation, int index, const Bitmap& thumbnail);
  void RequestLoads(std::vector<int> indexes);
  // The slider, the view and the timer after the model changed.
  void Sync();
  void Translate();
  void actExportSelectedExecute();
  void aSelectAllExecute();

  TFilmRollHost host_;
  Clock& clock_;
  TFilmRollModel model_;
  std::vector<QPixmap> thumbnails_;
  TExportSettings export_settings_;
  const char* select_all_hint_ = "Select all";
  TThumbnailView* view_ = nullptr;
  QSlider* scroller_ = nullptr;
  QToolButton* btn_save_ = nullptr;
  QToolButton* btn_select_all_ = nullptr;
  QAction* act_export_selected_ = nullptr;
  QAction* a_select_all_ = nullptr;
  QTimer due_timer_;
  bool syncing_ = false;
  bool stopped_ = false;
  // Last: they call back into the members above until they are stopped.
  std::unique_ptr<TBatchExport> export_;
  std::unique_ptr<TThumbnailLoader> loader_;
};

}  // namespace quintaro
