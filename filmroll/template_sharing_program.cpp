/*
 * Wires template sharing to the program by filling one set of callbacks in the constructor and
 * handing it to the sharing object, which the header's calls go to. The callbacks borrow the
 * client, the secret store and the settings, so all three must outlive that object.
 */
#include "filmroll/template_sharing_program.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "filmroll/send_template_dialog.h"
#include "services/internet_connection.h"
#include "services/qv_settings.h"
#include "services/register_soap_client.h"
#include "services/secret_store.h"
#include "services/web_service_setup.h"

namespace quintaro {

TProgramTemplateSharing::TProgramTemplateSharing(TQVSettings& settings, QWidget* owner,
                                                 std::function<void(const QString&)> showInformation,
                                                 std::function<void(bool busy)> busyChanged)
    : client_(std::make_unique<TRegisterSoapClient>(WebServiceSetupFromSettings(settings))),
      secrets_(DesktopSecretStore()) {
  TTemplateSharingCalls calls;
  calls.service = client_.get();
  calls.configured = client_->Setup().Configured();
  calls.siteHost = client_->Setup().SiteHost();
  calls.isInternetConnected = [] { return IsInternetConnected(); };
  // The guarded pointer turns null if the owner window is destroyed first, so the dialog then gets
  // no owner instead of a dangling one.
  calls.askSendingData = [&settings, secrets = secrets_.get(), owner = QPointer<QWidget>(owner)](
                             const std::filesystem::path& image, const TLomoProcessorParamsV2& record) {
    TSendTemplateEnvironment environment;
    environment.settings = &settings;
    environment.secrets = secrets;
    return TSendTemplate::GetTemplateSendingData(image, record, std::move(environment), owner.data());
  };
  calls.showInformation = std::move(showInformation);
  // Qt stacks override cursors, so each call with true needs one with false.
  calls.setWaitCursor = [](bool on) {
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  };
  calls.busyChanged = std::move(busyChanged);
  sharing_ = std::make_unique<TTemplateSharing>(std::move(calls));
}

// Defined here because the header only forward-declares the client and the secret store, whose
// deletion needs complete types.
TProgramTemplateSharing::~TProgramTemplateSharing() = default;

}  // namespace quintaro
