#pragma once
// What the editor asks of the network and the update host. The window calls these at start
// (the newest template, the program's own update), on Alt+F12 (the log upload) and when it
// closes (the update checks). A service that does not exist does nothing: offline, no newer
// template, nothing to update. NewestTemplateID and UploadErrorLog are called off the UI
// thread.

#include <functional>
#include <optional>
#include <string>

namespace quintaro {

struct TOnlineServices {
  std::function<bool()> IsInternetConnected;
  // The TemplateID of the service's newest template; none when it has none.
  std::function<std::optional<int>()> NewestTemplateID;
  std::function<void(const std::string& logBytes)> UploadErrorLog;
  std::function<void()> UpdateExeVersion;
  std::function<void()> CheckForNewVersion;
  std::function<void()> CheckForNewInstaller;
};

// The editor's services as far as they exist.
TOnlineServices ProgramOnlineServices();

}  // namespace quintaro
