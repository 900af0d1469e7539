/*
 * Fills a table of callbacks for the window to invoke later; building it only creates closures and
 * starts no update work. The template query and the log upload are stubs, while the connection
 * test and the update checks forward to the services layer.
 */
#include "editor/app/online_services.h"

#include <memory>

#include "services/internet_connection.h"
#include "services/program_swap.h"
#include "services/update_setup.h"
#include "services/updater.h"

namespace quintaro {

TOnlineServices ProgramOnlineServices() {
  TOnlineServices services;
  services.IsInternetConnected = [] { return IsInternetConnected(); };
  // No web-service client yet: nothing newer, no upload.
  services.NewestTemplateID = []() -> std::optional<int> { return std::nullopt; };
  services.UploadErrorLog = [](const std::string&) {};
  services.UpdateExeVersion = [](TQVSettings& settings) {
    return UpdateExeVersion(ThisProgramUpdateSetup(settings)) == TStartUpdate::EndForRestart;
  };
  // Both close-time checks share one updater, so one budget bounds them together.
  auto updater = std::make_shared<std::unique_ptr<TUpdater>>();
  // The first check builds the updater from the settings passed then; a later check reuses it,
  // whatever settings it is given. Both callbacks hold the shared slot, so it lives as long as
  // either does.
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
