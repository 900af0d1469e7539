#pragma once
// The program's photo service clients, one per service, made from the settings: the album
// services the export dialog and the export thread share, and the drive of the editor's
// publish command. Their tokens are kept in the desktop's keyring.

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "services/photo_services/photo_service.h"

namespace quintaro {

class TQVSettings;
class TSecretStore;

struct TPhotoServiceSet {
  std::shared_ptr<TPhotoService> facebook;
  std::shared_ptr<TPhotoService> picasa;  // Google Photos, in place of the closed albums
  std::shared_ptr<TPhotoService> drive;   // OneDrive
};

struct TPhotoServiceSetCalls {
  std::shared_ptr<TSecretStore> secrets;               // null: tokens for the session only
  std::function<void(const QUrl&)> openBrowser;        // the service's sign-in page
  std::function<void(const QString&)> signInFailed;    // a message for the user
};

TPhotoServiceSet MakePhotoServices(const TQVSettings& settings, const TPhotoServiceSetCalls& calls);

}  // namespace quintaro
