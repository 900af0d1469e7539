/*
 * Library API calls are made through the base client, with JSON bodies built here and replies
 * checked field by field. Albums are collected page by page, each page's token leading to the next
 * request. An upload takes two calls in a fixed order: the file's bytes are exchanged for an
 * upload token, then that token is turned into a media item in the chosen album.
 */
#include "services/photo_services/google_photos_client.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "services/photo_services/facebook_client.h"
#include "services/photo_services/photo_service_replies.h"

namespace quintaro {

const TPhotoServiceAddresses kGooglePhotosAddresses{
    "GooglePhotos", "https://accounts.google.com/o/oauth2/v2/auth", "https://oauth2.googleapis.com/token",
    "https://photoslibrary.googleapis.com/",
    "openid profile https://www.googleapis.com/auth/photoslibrary.appendonly "
    "https://www.googleapis.com/auth/photoslibrary.readonly.appcreateddata",
    "https://openidconnect.googleapis.com/v1/userinfo"};

namespace {
// At 50 albums a page, 200 pages hold 10,000, the same as kMostAlbums. The page limit also ends
// the loop when the service keeps sending tokens with short or empty pages.
constexpr int kMostAlbumPages = 200;
}

TGooglePhotosClient::TGooglePhotosClient(TPhotoServiceSetup setup)
    : TOAuthPhotoClient(QStringLiteral("Google Photos"), std::move(setup)) {}

// The address given here is absolute, so resolving it against the REST base leaves it unchanged,
// and the request still carries the access token.
QString TGooglePhotosClient::GetUserInfo() {
  // The OpenID user information lives apart from the photo library.
  return RequiredText(Call("GET", Setup().userInfo.toString(), QStringLiteral("the user information")),
                      QStringLiteral("name"), QStringLiteral("the user information"));
}

std::vector<TPhotoAlbum> TGooglePhotosClient::GetAlbums() {
  const QString what = QStringLiteral("the album list");
  std::vector<TPhotoAlbum> albums;
  QString page;
  for (int pages = 0; pages < kMostAlbumPages && albums.size() < kMostAlbums; ++pages) {
    QString path = QStringLiteral("v1/albums?pageSize=50&excludeNonAppCreatedData=true");
    // The token is opaque text and may hold characters with a meaning in a query; "a+b" is sent as
    // "a%2Bb".
    if (!page.isEmpty()) path += QStringLiteral("&pageToken=") + QString::fromLatin1(QUrl::toPercentEncoding(page));
    const QJsonObject reply = Call("GET", path, what);
    // An account without albums answers without the list.
    const QJsonValue items = reply.contains(QStringLiteral("albums")) ? reply.value(QStringLiteral("albums")) : QJsonArray();
    for (const TPhotoAlbum& album : ReadAlbums(items, QStringLiteral("title"), what)) {
      // ReadAlbums limits one page only; this check limits the sum over the pages.
      if (albums.size() == kMostAlbums) break;
      albums.push_back(album);
    }
    // A missing or non-text token reads as empty, which marks the last page.
    page = reply.value(QStringLiteral("nextPageToken")).toString();
    if (page.isEmpty()) break;
  }
  return albums;
}

TPhotoAlbum TGooglePhotosClient::CreateAlbum(const QString& title) {
  const QString what = QStringLiteral("making the album");
  QJsonObject album;
  album.insert(QStringLiteral("title"), title);
  QJsonObject body;
  body.insert(QStringLiteral("album"), album);
  const QJsonObject reply =
      Call("POST", QStringLiteral("v1/albums"), what, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
  // Only the id comes from the reply; the title returned is the one asked for.
  return {RequiredText(reply, QStringLiteral("id"), what), title};
}

void TGooglePhotosClient::UploadPhoto(const TPhotoAlbum& album, const QString& fileName, const QString& description,
                                      const QString&, double, double) {
  const QString what = QStringLiteral("the upload");
  // This first call answers with the token as plain text, so the reply must not go through the
  // JSON reader. Trimming drops stray line ends that would otherwise become part of the token.
  const QByteArray uploadToken = SendFileRaw("POST", QStringLiteral("v1/uploads"), what, fileName,
                                             {{"X-Goog-Upload-Content-Type", "image/jpeg"},
                                              {"X-Goog-Upload-Protocol", "raw"}})
                                     .trimmed();
  if (uploadToken.isEmpty()) throw TPhotoServiceError("the upload: the service sent no upload token");
  QJsonObject simple;
  simple.insert(QStringLiteral("uploadToken"), QString::fromLatin1(uploadToken));
  simple.insert(QStringLiteral("fileName"), QFileInfo(fileName).fileName());
  QJsonObject item;
  item.insert(QStringLiteral("description"), description);
  item.insert(QStringLiteral("simpleMediaItem"), simple);
  QJsonObject body;
  body.insert(QStringLiteral("albumId"), album.id);
  body.insert(QStringLiteral("newMediaItems"), QJsonArray{item});
  // The bytes sent before are in no album until this call names their token and the album id. The
  // service reports a result for each item, so an accepted call alone does not prove that the
  // picture was added.
  const QJsonObject reply = Call("POST", QStringLiteral("v1/mediaItems:batchCreate"), what,
                                 QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
  CheckMediaItemResult(reply);
}

}  // namespace quintaro
