/*
 * Maps each drive operation to one Graph request sent through the base class, then requires the
 * fields it needs from the JSON reply. Request paths are relative and start without a slash, since
 * the service address at the end already closes with one.
 */
#include "services/photo_services/onedrive_client.h"

#include <QFileInfo>
#include <QJsonObject>

#include "services/photo_services/photo_service_replies.h"

namespace quintaro {

TOneDriveClient::TOneDriveClient(TPhotoServiceSetup setup)
    : TOAuthPhotoClient(QStringLiteral("OneDrive"), std::move(setup)) {}

QString TOneDriveClient::GetUserInfo() {
  return RequiredText(Call("GET", QStringLiteral("me"), QStringLiteral("the user information")),
                      QStringLiteral("displayName"), QStringLiteral("the user information"));
}

std::vector<TDriveFolder> TOneDriveClient::GetDriveInfo() {
  const QString what = QStringLiteral("the drive's folder list");
  return ReadDriveFolders(Call("GET", QStringLiteral("me/drive/root/children"), what), what);
}

void TOneDriveClient::Upload(const TDriveFolder& folder, const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  // Both parts are percent-encoded so a slash, # or ? in them cannot alter the path: "my pic.jpg"
  // becomes "my%20pic.jpg". One arg call fills both markers in a single pass; chained calls could
  // take that "%20" for a marker.
  const QString path = QStringLiteral("me/drive/items/%1:/%2:/content")
                           .arg(QString::fromLatin1(QUrl::toPercentEncoding(folder.id)),
                                QString::fromLatin1(QUrl::toPercentEncoding(name)));
  const QJsonObject reply = SendFile("PUT", path, QStringLiteral("the upload"), fileName);
  // The id itself is dropped; the call is here to throw when the reply does not confirm a stored
  // item.
  RequiredText(reply, QStringLiteral("id"), QStringLiteral("the upload"));
}

// Without offline_access Microsoft issues no refresh token, so every expired access token would
// need a new browser sign-in.
const TPhotoServiceAddresses kOneDriveAddresses{"OneDrive",
                                                "https://login.microsoftonline.com/common/oauth2/v2.0/authorize",
                                                "https://login.microsoftonline.com/common/oauth2/v2.0/token",
                                                "https://graph.microsoft.com/v1.0/", "Files.ReadWrite offline_access"};

}  // namespace quintaro
