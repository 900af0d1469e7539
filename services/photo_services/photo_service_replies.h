#pragma once
// What a photo service answers, read apart from the exchange that brought it: the JSON
// object of a reply, a drive's folder list, the result of adding an uploaded picture to an
// album. Replies come from the network: anything unexpected is a TPhotoServiceError.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <vector>

#include "services/photo_services/photo_service.h"

namespace quintaro {

// The reply's JSON object (an empty body gives an empty one). A refused status or a body
// that is no JSON object throws TPhotoServiceError naming `service` and `what`.
QJsonObject ReadServiceReply(int status, const QByteArray& body, const QString& service, const QString& what);

// The folders of a drive listing ("value": items, folders marked by a "folder" object);
// files are skipped. A reply without the list, or a folder without id or name, throws.
std::vector<TDriveFolder> ReadDriveFolders(const QJsonObject& reply, const QString& what);

// The answer to adding uploaded pictures to an album: its first result must carry a media
// item and no error code, else TPhotoServiceError.
void CheckMediaItemResult(const QJsonObject& reply);

}  // namespace quintaro
