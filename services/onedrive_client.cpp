/*
 * Talks to OneDrive through Microsoft Graph on top of a shared OAuth client: it gets the user's
 * name, lists the folders at the top of the drive and uploads a file into a folder. Each call
 * sends one request through the base class and picks the needed fields from the reply. The id that
 * GetDriveInfo returns for a folder is what Upload addresses it by.
 */
#include "services/onedrive_client.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>


namespace quintaro {

TOneDriveClient::TOneDriveClient(TPhotoServiceSetup setup)
    : TOAuthPhotoClient(QStringLiteral("OneDrive"), std::move(setup)) {}

QString TOneDriveClient::GetUserInfo() {
  return RequiredText(Call("GET", QStringLiteral("me"), QStringLiteral("the user information")),
                      QStringLiteral("displayName"), QStringLiteral("the user information"));
}

std::vector<TDriveFolder> TOneDriveClient::GetDriveInfo() {
  const QString what = QStringLiteral("the drive's folder list");
  const QJsonObject reply = Call("GET", QStringLiteral("me/drive/root/children"), what);
  const QJsonValue items = reply.value(QStringLiteral("value"));
  // An empty array is no error and gives an empty list; only a reply without an array throws.
  if (!items.isArray()) throw TPhotoServiceError((what + QStringLiteral(": the reply has no value")).toStdString());
  std::vector<TDriveFolder> folders;
  for (const QJsonValue& item : items.toArray()) {
    const QJsonObject object = item.toObject();
    if (!object.value(QStringLiteral("folder")).isObject()) continue;  // a file
    folders.push_back({RequiredText(object, QStringLiteral("id"), what), RequiredText(object, QStringLiteral("name"), what)});
  }
  return folders;
}

void TOneDriveClient::Upload(const TDriveFolder& folder, const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  // Both parts are encoded so that a name like "a b#1.jpg" stays one path segment,
  // "a%20b%231.jpg". One arg call fills both places: a second call would take an inserted %20 for
  // a place marker.
  const QString path = QStringLiteral("me/drive/items/%1:/%2:/content")
                           .arg(QString::fromLatin1(QUrl::toPercentEncoding(folder.id)),
                                QString::fromLatin1(QUrl::toPercentEncoding(name)));
  const QJsonObject reply = SendFile("PUT", path, QStringLiteral("the upload"), fileName);
  RequiredText(reply, QStringLiteral("id"), QStringLiteral("the upload"));
}

// The offline_access scope asks for a refresh token, with which new access tokens can be had
// without another sign-in.
const TPhotoServiceAddresses kOneDriveAddresses{"OneDrive",
                                                "https://login.microsoftonline.com/common/oauth2/v2.0/authorize",
                                                "https://login.microsoftonline.com/common/oauth2/v2.0/token",
                                                "https://graph.microsoft.com/v1.0/", "Files.ReadWrite offline_access"};

}  // namespace quintaro
