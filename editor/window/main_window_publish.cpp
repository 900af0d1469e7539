// Publishing: the tool bar's Facebook and Picasa buttons open the export dialog with that
// service chosen (the film roll exports the selected pictures into an album), and the
// OneDrive button sends the current picture to the user's drive. The photo service clients
// live here and are shared with the export dialog and the export thread.

#include <QApplication>
#include <QDesktopServices>
#include <QPainter>
#include <QToolButton>

#include "editor/publish/drive_publish.h"
#include "editor/window/main_window.h"
#include "editor/window/toolbar_widget.h"
#include "filmroll/film_roll_form.h"
#include "platform/log.h"
#include "services/export/photo_service_links.h"
#include "services/settings/secret_store.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

// A white letter or mark on the button.
QPixmap ServiceGlyph(const QString& mark) {
  QPixmap glyph(24, 24);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1.5));
  p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(15);
  p.setFont(font);
  p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, mark);
  return glyph;
}

// The buttons stand in the tool bar, where its layout places them.
struct TPublishButton {
  const char* button;
  const char* action;
  const char* hint;
  const char* mark;
  void (TfrmMorvanePhotosMain::*execute)();
};

constexpr TPublishButton kPublishButtons[] = {
    {"btnFacebook", "actPublishOnFacebook", "Publish on Facebook", "f", &TfrmMorvanePhotosMain::actPublishOnFacebookExecute},
    {"btnPicasa", "actPublishOnPicasa", "Publish on Picasa", "P", &TfrmMorvanePhotosMain::actPublishOnPicasaExecute},
    {"btnSkydrive", "actPublishOnSkyDrive", "Publish on SkyDrive", "S", &TfrmMorvanePhotosMain::actPublishOnSkyDriveExecute},
};

}  // namespace

void TfrmMorvanePhotosMain::CreatePublishing() {
  if (photo_services_factory_) {
    photo_services_ = photo_services_factory_(settings_);
  } else {
    TPhotoServiceSetCalls calls;
    calls.secrets = std::shared_ptr<TSecretStore>(DesktopSecretStore());
    calls.openBrowser = [](const QUrl& address) {
      if (!QDesktopServices::openUrl(address)) LogLine("The browser for the sign-in could not be started");
    };
    calls.signInFailed = [this](const QString& message) {
      LogLine(message.toStdString());
      ShowInformation(TranslateText(message));
    };
    photo_services_ = MakePhotoServices(settings_, calls);
  }
  photo_links_ = std::make_shared<TPhotoServiceLinks>(photo_services_.facebook, photo_services_.picasa);

  TDrivePublishCalls calls;
  calls.drive = photo_services_.drive;
  calls.showInformation = [this](const QString& info) { ShowInformation(info); };
  calls.setWaitCursor = [](bool on) {
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  calls.translate = [this](const QString& text) { return dictionary_->Translate(text); };
  drive_publish_ = std::make_unique<TDrivePublish>(std::move(calls));

  for (const TPublishButton& row : kPublishButtons) {
    QAction* action = AddAction(row.action, {}, [this, execute = row.execute] { (this->*execute)(); });
    action->setToolTip(QString::fromLatin1(row.hint));
    QToolButton* button = Toolbar()->AddButton(QString::fromLatin1(row.button), ServiceGlyph(QString::fromLatin1(row.mark)),
                                               TranslateText(QString::fromLatin1(row.hint)));
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
  }
  // Shown only while the computer is online.
  LayoutToolbar(false);
}

void TfrmMorvanePhotosMain::actPublishOnFacebookExecute() {
  if (folder_) folder_->Export(TExportTarget::etFacebook);
}

void TfrmMorvanePhotosMain::actPublishOnPicasaExecute() {
  if (folder_) folder_->Export(TExportTarget::etPicasa);
}

void TfrmMorvanePhotosMain::actPublishOnSkyDriveExecute() {
  if (!drive_publish_ || state_.sFileName.empty()) return;
  drive_publish_->Publish(PreviewSourceFileName(), state_.LomoProcessorParams);
}

}  // namespace quintaro
