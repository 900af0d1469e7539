#include "editor/app/online_services.h"

namespace quintaro {

TOnlineServices ProgramOnlineServices() {
  TOnlineServices services;
  // No connection test, web-service client or updater yet: offline, nothing newer.
  services.IsInternetConnected = [] { return false; };
  services.NewestTemplateID = []() -> std::optional<int> { return std::nullopt; };
  services.UploadErrorLog = [](const std::string&) {};
  services.UpdateExeVersion = [] {};
  services.CheckForNewVersion = [] {};
  services.CheckForNewInstaller = [] {};
  return services;
}

}  // namespace quintaro
