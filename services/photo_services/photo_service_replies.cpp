/*
 * Turns raw replies into checked values in two stages: ReadServiceReply judges the HTTP status and
 * yields a JSON object, and the other functions then read their fields from such an object.
 * Failures leave as exceptions, so a returned value has passed its checks.
 */
#include "services/photo_services/photo_service_replies.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "services/photo_services/oauth_photo_client.h"

namespace quintaro {

QJsonObject ReadServiceReply(int status, const QByteArray& body, const QString& service, const QString& what) {
  if (status < 200 || status >= 300)
    throw TPhotoServiceError(
        (service + QStringLiteral(": ") + what + QStringLiteral(" was refused (HTTP %1)").arg(status)).toStdString());
  // Must come before the parse: an empty body parses to a null document, which the object test
  // below would reject.
  if (body.trimmed().isEmpty()) return {};
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (!document.isObject())
    throw TPhotoServiceError((service + QStringLiteral(": ") + what + QStringLiteral(": the reply cannot be read")).toStdString());
  return document.object();
}

std::vector<TDriveFolder> ReadDriveFolders(const QJsonObject& reply, const QString& what) {
  const QJsonValue items = reply.value(QStringLiteral("value"));
  // An empty array passes and gives an empty list; a missing or differently typed value throws.
  if (!items.isArray()) throw TPhotoServiceError((what + QStringLiteral(": the reply has no value")).toStdString());
  std::vector<TDriveFolder> folders;
  for (const QJsonValue& item : items.toArray()) {
    const QJsonObject object = item.toObject();
    // Skipping comes before the required fields are read, so a file entry lacking a name cannot
    // fail the whole listing.
    if (!object.value(QStringLiteral("folder")).isObject()) continue;  // a file
    folders.push_back({RequiredText(object, QStringLiteral("id"), what), RequiredText(object, QStringLiteral("name"), what)});
  }
  return folders;
}

void CheckMediaItemResult(const QJsonObject& reply) {
  const QJsonArray results = reply.value(QStringLiteral("newMediaItemResults")).toArray();
  if (results.isEmpty()) throw TPhotoServiceError("the upload: the reply has no result");
  const QJsonObject first = results.first().toObject();
  const QJsonObject status = first.value(QStringLiteral("status")).toObject();
  // A missing status or code reads as 0, so success then rests on mediaItem being present.
  if (status.value(QStringLiteral("code")).toInt(0) != 0 || !first.contains(QStringLiteral("mediaItem")))
    throw TPhotoServiceError("the upload was refused by the service");
}

}  // namespace quintaro
