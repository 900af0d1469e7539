#pragma once
// OneDrive through Microsoft Graph: the user's name, the folders at the top of the drive, and
// uploads into one of them.

#include "services/photo_services/oauth_photo_client.h"

namespace quintaro {

class TOneDriveClient : public TOAuthPhotoClient {
 public:
  explicit TOneDriveClient(TPhotoServiceSetup setup);
  QString GetUserInfo() override;
  std::vector<TDriveFolder> GetDriveInfo() override;
  void Upload(const TDriveFolder& folder, const QString& fileName) override;
};

// The OneDrive settings (prefix "OneDrive") and Microsoft's public addresses.
extern const TPhotoServiceAddresses kOneDriveAddresses;

}  // namespace quintaro
