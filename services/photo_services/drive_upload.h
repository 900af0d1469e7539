#pragma once
// Sending one rendered picture to the user's drive: sign in, choose the pictures folder,
// upload. While the browser sign-in has not finished, nothing is sent.

#include <QString>

#include "services/photo_services/photo_service.h"

namespace quintaro {

enum class TDriveUploadOutcome { Uploaded, SigningIn };

// Throws TPhotoServiceError for a drive without folders (nothing is sent), a refused call or
// a refused upload.
TDriveUploadOutcome UploadToDrive(TPhotoService& drive, const QString& fileName, const QString& translatedPictures);

}  // namespace quintaro
