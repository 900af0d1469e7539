// The film roll over the main window's bottom: its button and F, the pop-up when the mouse
// touches the bottom edge, and the batch export's progress bar, stop button and closing
// message.

#include <QAbstractButton>
#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>

#include "editor/publish/publish_controller.h"
#include "editor/window/main_window.h"
#include "filmroll/film_roll_form.h"
#include "services/export/photo_service_links.h"
#include "services/film_roll/film_roll_layout.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

constexpr int kFilmRollButtonLeft = 8;
constexpr int kFilmRollButtonSize = 32;

// A strip of film: a white frame with perforations above and below.
QPixmap FilmStripGlyph() {
  QPixmap glyph(24, 24);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setPen(QPen(Qt::white, 2));
  p.drawRect(2, 5, 20, 14);
  for (int x = 4; x < 22; x += 5) {
    p.fillRect(x, 2, 2, 2, Qt::white);
    p.fillRect(x, 20, 2, 2, Qt::white);
  }
  return glyph;
}

}  // namespace

void TfrmMorvanePhotosMain::CreateFilmRoll() {
  TFilmRollHost host;
  host.owner = this;
  host.FileLoad = [this](const std::filesystem::path& fileName) { FileLoad(fileName); };
  host.ExportDialog.owner = this;
  host.ExportDialog.settings = &settings_;
  // The photo services the publish buttons' exports sign in to and upload to.
  host.ExportDialog.accounts = publish_ ? publish_->Links() : nullptr;
  host.Uploads = publish_ ? publish_->Links() : nullptr;
  host.GetSettings = export_settings_;
  host.ExportCalls.ShowProgress = [this](int count) {
    // The bar and the stop button are drawn where the last message stands.
    information_.Clear();
    InformationTimer();
    export_progress_->setMaximum(count);
    export_progress_->setValue(0);
    export_progress_->show();
    export_progress_->raise();
    if (QAbstractButton* stop = btnBreakExportThread()) stop->show();
  };
  host.ExportCalls.SetProgress = [this](int position) { export_progress_->setValue(position); };
  host.ExportCalls.Finished = [this](const QString& message) {
    export_progress_->hide();
    if (QAbstractButton* stop = btnBreakExportThread()) stop->hide();
    ShowInformation(message);
  };
  folder_ = new TfrmFolder(std::move(host));
  // The export and the thumbnails stop before the window's members go.
  AddThreadStopper([this] { folder_->StopWorkers(); });
  if (QAbstractButton* stop = btnBreakExportThread())
    QObject::connect(stop, &QAbstractButton::clicked, this, [this] { folder_->SetExportToTerminate(); });

  act_show_thumbnails_ = AddAction("actShowThumbnails", QKeySequence(Qt::Key_F), [this] { actShowThumbnailsExecute(); });
  auto* button = new QToolButton(this);
  button->setObjectName(QStringLiteral("btnShowFolder"));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIcon(FilmStripGlyph());
  button->setIconSize(QSize(24, 24));
  button->setToolTip(TranslateText(QStringLiteral("Show / Hide film roll")));
  button->setGeometry(kFilmRollButtonLeft, 0, kFilmRollButtonSize, kFilmRollButtonSize);
  QObject::connect(button, &QToolButton::clicked, act_show_thumbnails_, &QAction::trigger);

  tmr_folder_autohide_monitor_.setInterval(kFilmRollPopUpIntervalMs);
  QObject::connect(&tmr_folder_autohide_monitor_, &QTimer::timeout, this, [this] { tmrFolderAutohideMonitorTimer(); });
  tmr_folder_autohide_monitor_.start();
}

void TfrmMorvanePhotosMain::actShowThumbnailsExecute() {
  if (MasksPanelVisible()) return;
  if (folder_->isVisible())
    folder_->HideStrip();
  else
    folder_->ShowImagesFromTheFolder();
}

void TfrmMorvanePhotosMain::tmrFolderAutohideMonitorTimer() {
  if (closing_) return;
  TFilmRollPopUpConditions now;
  now.mouseY = mapFromGlobal(QCursor::pos()).y();
  now.windowHeight = height();
  now.stripVisible = folder_->isVisible();
  now.cropFrameShown = CropFrameShown();
  now.masksPanelShown = MasksPanelVisible();
  now.mainWindowActive = isActiveWindow();
  now.mouseAdjustRunning = MouseAdjustRunning();
  if (FilmRollPopsUp(now)) folder_->ShowImagesFromTheFolderWithAutoHide();
}

void TfrmMorvanePhotosMain::RefreshFilmRoll() {
  if (folder_ && folder_->isVisible()) folder_->ShowImagesFromTheFolder();
}

void TfrmMorvanePhotosMain::PlaceFilmRoll() {
  if (folder_ && folder_->isVisible()) folder_->PlaceOverOwner();
}

QAction* TfrmMorvanePhotosMain::ShortcutAction(std::string_view name) const {
  if (QAction* action = Action(name)) return action;
  // The film roll's export and select-all, while it shows: its own shortcuts reach it only
  // once a click has put the focus into the strip.
  if (!folder_ || !folder_->isVisible()) return nullptr;
  return folder_->findChild<QAction*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                                      Qt::FindDirectChildrenOnly);
}

}  // namespace quintaro
