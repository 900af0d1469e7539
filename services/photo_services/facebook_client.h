#pragma once
// Facebook through its Graph API: the user's name, the profile's albums, and pictures posted
// into an album. The Graph API no longer makes albums for a profile: a missing album is an
// error there.

#include "services/photo_services/oauth_photo_client.h"

namespace quintaro {

class TFacebookClient : public TOAuthPhotoClient {
 public:
  explicit TFacebookClient(TPhotoServiceSetup setup);
  QString GetUserInfo() override;
  std::vector<TPhotoAlbum> GetAlbums() override;
  TPhotoAlbum CreateAlbum(const QString& title) override;
  void PostImage(const QString& text, const QString& fileName, const TPhotoAlbum& album) override;
};

// The Facebook settings (prefix "Facebook") and Facebook's public addresses.
extern const TPhotoServiceAddresses kFacebookAddresses;

// Reads a list of albums from `items` objects with an id and a title field; at most
// kMostAlbums are taken. TPhotoServiceError for a list that is not one or an album without
// either field.
inline constexpr std::size_t kMostAlbums = 10'000;
std::vector<TPhotoAlbum> ReadAlbums(const QJsonValue& items, const QString& titleField, const QString& what);

}  // namespace quintaro
