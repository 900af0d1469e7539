/*
 * Connects the publish commands to the host window and the photo service clients. The constructor
 * obtains the clients first, since both the links and the drive command are built from them. Two
 * commands only ask the host for an export, while the third hands the current picture to
 * TDrivePublish, which reports back through callbacks to the host.
 */
#include "editor/publish/publish_controller.h"

#include "platform/log.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/export/photo_service_links.h"
#include "services/settings/secret_store.h"
#include "services/sidecars/prepared_copy.h"

namespace quintaro {

TPublishController::TPublishController(const TEditorState& state, const TQVSettings& settings,
                                       TranslationDictionary& dictionary, TPublishHost& host,
                                       const TServiceFactory& factory)
    : state_(state), host_(host) {
  if (factory) {
    services_ = factory(settings);
  } else {
    TPhotoServiceSetCalls calls;
    calls.secrets = std::shared_ptr<TSecretStore>(DesktopSecretStore());
    // The callbacks capture this, so they may run only while the controller exists.
    calls.openBrowser = [this](const QUrl& address) { host_.OpenBrowser(address); };
    calls.signInFailed = [this](const QString& message) {
      LogLine(message.toStdString());
      host_.ShowInformation(TranslateText(message));
    };
    services_ = MakePhotoServices(settings, calls);
  }
  links_ = std::make_shared<TPhotoServiceLinks>(services_.facebook, services_.picasa);

  TDrivePublishCalls calls;
  calls.drive = services_.drive;
  calls.showInformation = [this](const QString& info) { host_.ShowInformation(info); };
  calls.setWaitCursor = [this](bool on) { host_.SetWaitCursor(on); };
  // The dictionary is captured by reference and has to outlive drive_.
  calls.translate = [&dictionary](const QString& text) { return dictionary.Translate(text); };
  drive_ = std::make_unique<TDrivePublish>(std::move(calls));
}

TPublishController::~TPublishController() = default;

const std::array<TPublishController::TCommand, 3>& TPublishController::Commands() {
  // Built once, on the first call. Since run is a member pointer, a caller needs a controller to
  // invoke it: (controller.*command.run)().
  static const std::array<TCommand, 3> commands{{
      {"btnFacebook", "actPublishOnFacebook", "Publish on Facebook", "f", &TPublishController::PublishOnFacebook},
      {"btnPicasa", "actPublishOnPicasa", "Publish on Picasa", "P", &TPublishController::PublishOnPicasa},
      {"btnSkydrive", "actPublishOnSkyDrive", "Publish on SkyDrive", "S", &TPublishController::PublishOnSkyDrive},
  }};
  return commands;
}

void TPublishController::PublishOnFacebook() { host_.Export(TExportTarget::etFacebook); }
void TPublishController::PublishOnPicasa() { host_.Export(TExportTarget::etPicasa); }

void TPublishController::PublishOnSkyDrive() {
  if (state_.sFileName.empty()) return;
  // Publish copies the record into its Run, so edits made during the upload do not reach the
  // picture being sent.
  drive_->Publish(CurrentSourceFileName(state_.sFileName, state_.PreparedCopyNeeded), state_.LomoProcessorParams);
}

}  // namespace quintaro
