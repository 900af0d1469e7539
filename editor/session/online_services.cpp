#include "editor/session/online_services.h"

#include <memory>

#include "services/program/exception_log.h"
#include "services/web/internet_connection.h"
#include "services/updater/program_swap.h"
#include "services/settings/qv_settings.h"
#include "services/web/register_soap_blocking.h"
#include "services/updater/update_setup.h"
#include "services/updater/updater.h"
#include "services/web/web_service_setup.h"

namespace quintaro {

TOnlineServices ProgramOnlineServices() {
  TOnlineServices services;
  services.IsInternetConnected = [] { return IsInternetConnected(); };
  // Both run on worker threads, each with a client of its own; the settings say where the
  // service is. Not configured: nothing newer, and the log stays here.
  services.NewestTemplateID = []() -> std::optional<int> {
    const TWebServiceSetup setup = WebServiceSetupFromSettings(TQVSettings());
    if (!setup.Configured()) return std::nullopt;
    return FetchNewestTemplateID(setup);
  };
  services.UploadErrorLog = [](const std::string& logBytes) {
    const TWebServiceSetup setup = WebServiceSetupFromSettings(TQVSettings());
    if (!setup.Configured()) {
      AppendToLog("Error log not sent: " + std::string(kWebServiceNotConfiguredMessage));
      return;
    }
    SendErrorLog(setup, QByteArray(logBytes.data(), static_cast<qsizetype>(logBytes.size())));
  };
  services.UpdateExeVersion = [](TQVSettings& settings) {
    return UpdateExeVersion(ThisProgramUpdateSetup(settings)) == TStartUpdate::EndForRestart;
  };
  // Both close-time checks share one updater, so one budget bounds them together.
  auto updater = std::make_shared<std::unique_ptr<TUpdater>>();
  auto updaterFor = [updater](TQVSettings& settings) -> TUpdater& {
    if (!*updater) *updater = std::make_unique<TUpdater>(ThisProgramUpdateSetup(settings));
    return **updater;
  };
  services.CheckForNewVersion = [updaterFor](TQVSettings& settings) { updaterFor(settings).CheckForNewVersion(); };
  services.CheckForNewInstaller = [updaterFor](TQVSettings& settings) {
    updaterFor(settings).CheckForNewInstaller();
  };
  return services;
}

}  // namespace quintaro
