#pragma once
// Google Photos through its Library API, in place of the closed Picasa albums: the user's
// name, the albums the program may add to, new albums, and uploads into an album.

#include "services/photo_services/oauth_photo_client.h"

namespace quintaro {

class TGooglePhotosClient : public TOAuthPhotoClient {
 public:
  explicit TGooglePhotosClient(TPhotoServiceSetup setup);
  QString GetUserInfo() override;
  std::vector<TPhotoAlbum> GetAlbums() override;
  TPhotoAlbum CreateAlbum(const QString& title) override;
  // The description goes with the picture; tags and the place are not taken by the service.
  void UploadPhoto(const TPhotoAlbum& album, const QString& fileName, const QString& description, const QString& tags,
                   double latitude, double longitude) override;
};

// The Google Photos settings (prefix "GooglePhotos") and Google's public addresses.
extern const TPhotoServiceAddresses kGooglePhotosAddresses;

}  // namespace quintaro
