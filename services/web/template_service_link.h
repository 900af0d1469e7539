#pragma once
// The template service as the editor's sharing and discovery features reach it: its
// operations, the downloads it names, the keyring that keeps the remembered password, and
// whether the settings point at a service at all. The program makes one from the settings;
// tests hand in fakes.

#include <QString>

#include <memory>

#include "services/settings/secret_store.h"
#include "services/web/web_service.h"

namespace quintaro {

class TQVSettings;

struct TTemplateServiceLink {
  std::shared_ptr<TRegisterSoap> service;
  std::shared_ptr<TWebDownloads> downloads;
  std::shared_ptr<TSecretStore> secrets;
  bool configured = false;  // false: the commands say the service is not set up
  QString siteHost;         // named in "That template has already been uploaded to ..."
  TWebLimits limits;
};

// One network client (for the operations and the downloads) on the settings' address, and
// the desktop's keyring. Made on the UI thread, whose event loop runs the client's replies.
TTemplateServiceLink ProgramTemplateServiceLink(const TQVSettings& settings);

}  // namespace quintaro
