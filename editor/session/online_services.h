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

class TQVSettings;

struct TOnlineServices {
  std::function<bool()> IsInternetConnected;
  // The TemplateID of the service's newest template; none when it has none.
  std::function<std::optional<int>()> NewestTemplateID;
  std::function<void(const std::string& logBytes)> UploadErrorLog;
  // True when an updated program build was swapped in and is starting: this one ends at once.
  std::function<bool(TQVSettings&)> UpdateExeVersion;
  std::function<void(TQVSettings&)> CheckForNewVersion;
  std::function<void(TQVSettings&)> CheckForNewInstaller;
};

// The editor's services as far as they exist.
TOnlineServices ProgramOnlineServices();

}  // namespace quintaro
