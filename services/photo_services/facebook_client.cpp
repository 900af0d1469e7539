/*
 * Facebook operations are built as Graph API paths and sent through the base client's calls, which
 * add the access token and turn refused replies into exceptions. Reading albums takes one GET
 * whose list goes through ReadAlbums, a parser that does not depend on Facebook's field names.
 * Posting builds a multipart form around an open file and needs an album id obtained earlier.
 */
#include "services/photo_services/facebook_client.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonObject>

namespace quintaro {

const TPhotoServiceAddresses kFacebookAddresses{"Facebook", "https://www.facebook.com/v19.0/dialog/oauth",
                                                "https://graph.facebook.com/v19.0/oauth/access_token",
                                                "https://graph.facebook.com/v19.0/", "user_photos"};

std::vector<TPhotoAlbum> ReadAlbums(const QJsonValue& items, const QString& titleField, const QString& what) {
  // A missing list arrives here as an undefined value, which is not an array, so it fails the same
  // way as a wrong type.
  if (!items.isArray()) throw TPhotoServiceError((what + QStringLiteral(": the reply has no album list")).toStdString());
  std::vector<TPhotoAlbum> albums;
  for (const QJsonValue& item : items.toArray()) {
    // The check comes before the entry is read, so entries past the limit are neither parsed nor
    // able to fail the list.
    if (albums.size() == kMostAlbums) break;
    // An entry that is not an object becomes an empty one, lacks its id and so makes the whole
    // list fail.
    const QJsonObject object = item.toObject();
    albums.push_back({RequiredText(object, QStringLiteral("id"), what), RequiredText(object, titleField, what)});
  }
  return albums;
}

TFacebookClient::TFacebookClient(TPhotoServiceSetup setup)
    : TOAuthPhotoClient(QStringLiteral("Facebook"), std::move(setup)) {}

QString TFacebookClient::GetUserInfo() {
  return RequiredText(Call("GET", QStringLiteral("me?fields=name"), QStringLiteral("the user information")),
                      QStringLiteral("name"), QStringLiteral("the user information"));
}

std::vector<TPhotoAlbum> TFacebookClient::GetAlbums() {
  const QString what = QStringLiteral("the album list");
  return ReadAlbums(Call("GET", QStringLiteral("me/albums?fields=id,name&limit=500"), what).value(QStringLiteral("data")),
                    QStringLiteral("name"), what);
}

TPhotoAlbum TFacebookClient::CreateAlbum(const QString& title) {
  throw TPhotoServiceError("Facebook has no album \"" + title.toStdString() + "\" and makes none for a program");
}

void TFacebookClient::PostImage(const QString& text, const QString& fileName, const TPhotoAlbum& album) {
  auto* file = new QFile(fileName);
  if (!file->open(QIODevice::ReadOnly)) {
    delete file;
    throw TPhotoServiceError("the picture to post cannot be read");
  }
  QHttpMultiPart form(QHttpMultiPart::FormDataType);
  // setBodyDevice does not take ownership, so the form becomes the file's parent: the file stays
  // open while the form is sent and is deleted with it.
  file->setParent(&form);
  QHttpPart message;
  message.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"message\""));
  message.setBody(text.toUtf8());
  form.append(message);
  QHttpPart source;
  source.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"source\"; filename=\"%1\"").arg(QFileInfo(fileName).fileName()));
  source.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
  source.setBodyDevice(file);
  form.append(source);
  const QString what = QStringLiteral("the post");
  // Encoding keeps the id a single path segment: "a/b" gives "a%2Fb/photos".
  const QJsonObject reply = SendForm(
      "POST", QStringLiteral("%1/photos").arg(QString::fromLatin1(QUrl::toPercentEncoding(album.id))), what, &form);
  // The id is only demanded as proof that the post was made; its value is dropped.
  RequiredText(reply, QStringLiteral("id"), what);
}

}  // namespace quintaro
