// The main window's side of opening pictures and stepping through the folder: the open
// and RAW reload commands, the window steps the opening calls, and the quick previews.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include "editor/crop/crop_controller.h"
#include "editor/document/open_dialog_filters.h"
#include "editor/document/picture_load_window.h"
#include "editor/window/main_window.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/private_temp_folder.h"
#include "services/raw/dcraw_runner.h"
#include "services/files/file_name_bytes.h"
#include "services/files/file_operations.h"
#include "services/sidecars/prepared_copy.h"
#include "services/sidecars/sidecar_names.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

void TfrmMorvanePhotosMain::CreatePictureLoading() {
  TWindowPictureLoad::TParts parts;
  parts.zoom = zoom_.get();
  parts.preview = preview_.get();
  parts.curves = curves_.get();
  parts.metadata = metadata_.get();
  // Behind a dialog, the window's keys go to the dialog once one of its widgets has the
  // keyboard, through the window that has it (a completer's list, say); its clicks and its
  // actions' keys nowhere, as from the window system.
  held_input_ = std::make_unique<THeldInput>([](const QObject& receiver) {
    QWindow* modal = QGuiApplication::modalWindow();
    const QWidget* dialog = QApplication::activeModalWidget();
    if (!modal || &receiver == modal) return THeldInput::TRoute{};
    const QWidget* focus = QApplication::focusWidget();
    const bool focused = dialog && focus && (focus == dialog || dialog->isAncestorOf(focus));
    QWindow* keyboard = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : modal;
    return THeldInput::TRoute{true, receiver.isWindowType() ? keyboard : nullptr, focused};
  });
  parts.heldInput = held_input_.get();
  load_window_ = std::make_unique<TWindowPictureLoad>(*this, static_cast<TOpeningWindowCalls&>(*this), state_, engines_,
                                                      *clock_, *undo_, parts);
  raw_development_ = std::make_unique<TDcrawDevelopment>();
  loader_ = std::make_unique<TPictureLoader>(state_, *load_window_, *raw_development_, settings_,
                                             TFilesInAFolderList::GetInstance());
  TFolderStepperPorts ports;
  ports.StepBlocked = [this] {
    return state_.ThreadRunning || MasksPanelVisible() || tmr_refreshing_detailed_image_.Enabled();
  };
  ports.QueuePreview = [this] { QTimer::singleShot(0, this, [this] { stepper_->ShowQueuedPreview(); }); };
  ports.ShowQuickPreview = [this](const TQuickPreviewChoice& choice) { ShowQuickPreview(choice); };
  // A step's opening marks its picture in a film roll that shows, as the open command does.
  ports.LoadFile = [this](const fs::path& file) { FileLoad(file, [this] { RefreshFilmRoll(); }); };
  ports.LoadFileNow = [this](const fs::path& file) {
    LeaveCropModeForOpening();
    loader_->FileLoad(file);
    RefreshFilmRoll();
  };
  stepper_ = std::make_unique<TFolderStepper>(TFilesInAFolderList::GetInstance(), tmr_load_next_delay_,
                                              std::move(ports));
}

// The opening's keys; one table the key map can take over.
void TfrmMorvanePhotosMain::CreatePictureActions() {
  struct TDocumentAction {
    const char* name;
    QKeySequence shortcut;
    const char* hint;
    void (TfrmMorvanePhotosMain::*run)();
    QAction* TfrmMorvanePhotosMain::*kept = nullptr;  // the window's own pointer to it, if any
  };
  const TDocumentAction actions[] = {
      {"actLoadFile", QKeySequence(Qt::CTRL | Qt::Key_O), "Open", &TfrmMorvanePhotosMain::actLoadFileExecute},
      {"actRawReload", {}, "Reload using Kelvaro", &TfrmMorvanePhotosMain::actRawReloadExecute},
      {"actNextFileFromTheFolder", QKeySequence(Qt::CTRL | Qt::Key_Right),
       "Load next file from the folder Ctrl + Right", &TfrmMorvanePhotosMain::actNextFileFromTheFolder,
       &TfrmMorvanePhotosMain::act_next_file_},
      {"actPriorFileFormTheFolder", QKeySequence(Qt::CTRL | Qt::Key_Left),
       "Load prior file from the folder Ctrl + Left", &TfrmMorvanePhotosMain::actPriorFileFormTheFolder,
       &TfrmMorvanePhotosMain::act_prior_file_},
  };
  for (const TDocumentAction& row : actions) {
    QAction* action = AddAction(row.name, row.shortcut, [this, run = row.run] { (this->*run)(); });
    action->setToolTip(TranslateText(QString::fromLatin1(row.hint)));
    if (row.kept) this->*row.kept = action;
  }
}

// The picture is read in the background, the user's input held; `then` follows the opening.
void TfrmMorvanePhotosMain::FileLoad(const fs::path& fileName, std::function<void()> then) {
  if (loader_) loader_->Open(fileName, std::move(then));
}

// Crop mode shows the unedited picture it was entered on: it ends before another opens.
void TfrmMorvanePhotosMain::LeaveCropModeForOpening() {
  if (crop_) crop_->LeaveForOpening();
}

void TfrmMorvanePhotosMain::actLoadFileExecute() {
  if (MasksPanelVisible()) return;
  const fs::path open = state_.OpenedFile();
  fs::path pictures;
  try {
    pictures = TFileOperations::GetMyPictures();
  } catch (const std::exception&) {
  }
  const fs::path start = OpenDialogStartFolder(open, pictures, QFile::encodeName(QDir::homePath()).toStdString());
  // Qt's own dialog: it matches the patterns in any case, where the desktop's may not.
  QFileDialog dialog(this, TranslateText(QStringLiteral("Open")), QFile::decodeName(start.c_str()));
  dialog.setObjectName(QStringLiteral("dlgOpen"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  dialog.setNameFilters(OpenDialogFilters());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString chosen = dialog.selectedFiles().front();
  if (chosen.isEmpty()) return;
  if (BrushModeOn()) EndBrushMode();
  LogLine("FileLoadEnter");
  FileLoad(PathOfQtFileName(chosen), [this] { RefreshFilmRoll(); });
}

// Kelvaro's window is up while it runs: the editor's window stays drawn meanwhile.
void TfrmMorvanePhotosMain::actRawReloadExecute() {
  const fs::path raw = state_.FileNameBeforeChangeingToJPG;
  if (raw.empty() || !loader_) return;
  loader_->ReloadThroughFrontEnd(raw);
}

void TfrmMorvanePhotosMain::actNextFileFromTheFolder() { stepper_->actNextFileFromTheFolder(); }
void TfrmMorvanePhotosMain::actPriorFileFormTheFolder() { stepper_->actPriorFileFormTheFolder(); }

void TfrmMorvanePhotosMain::ShowQuickPreview(const TQuickPreviewChoice& choice) {
  Bitmap picture;
  switch (choice.source) {
    case TQuickPreviewSource::ScreenCopy:
    case TQuickPreviewSource::WorkingJpeg:
    case TQuickPreviewSource::Jpeg:
      if (!LoadJpegToBitmap(picture, choice.file)) return;  // the picture on screen stays
      break;
    case TQuickPreviewSource::EmbeddedPreview: {
      // A folder of this preview's own: no other program or step shares the name.
      PrivateTempFolder folder(TFileOperations::GetTemp(), "preview-");
      const fs::path extracted = folder / "temp.jpg";
      if (!TDcrawRunner::ExtractJPG(choice.file, extracted) || !LoadJpegToBitmap(picture, extracted)) return;
      break;
    }
    case TQuickPreviewSource::Picture: picture = LoadImageFile(choice.file); break;
  }
  ShowScreenPicture(picture);
}

// Ctrl's presses and releases reach the stepping from every widget of the program; a
// window that loses the focus never sees the release, so that counts as one.
void TfrmMorvanePhotosMain::SteppingEvent(const QEvent* event) {
  if (!stepper_) return;
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Control) stepper_->CtrlDown();
      break;
    case QEvent::KeyRelease: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (key->key() == Qt::Key_Control && !key->isAutoRepeat()) stepper_->CtrlUp();
      break;
    }
    case QEvent::ApplicationDeactivate: stepper_->FocusLost(); break;
    default: break;
  }
}

std::filesystem::path TfrmMorvanePhotosMain::PreviewSourceFileName() const {
  return CurrentSourceFileName(state_.sFileName, state_.PreparedCopyNeeded);
}

std::filesystem::path TfrmMorvanePhotosMain::ZoomSourceFileName() const {
  return state_.PreparedCopyNeeded ? PreparedCopyFileName(state_.sFileName) : state_.sFileName;
}

bool TfrmMorvanePhotosMain::NextFileLoadPending() const { return stepper_ && stepper_->LoadPending(); }

}  // namespace quintaro
