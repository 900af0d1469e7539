/*
 * The drive's lock is held from sign-in through folder choice to upload, so other users of that
 * lock cannot change the tokens or the session midway.
 */
#include "services/photo_services/drive_upload.h"

#include "services/photo_services/photo_choices.h"

namespace quintaro {

TDriveUploadOutcome UploadToDrive(TPhotoService& drive, const QString& fileName, const QString& translatedPictures) {
  auto lock = drive.Lock();
  // A false result ends the call before any folder is asked for.
  if (!SignInToPhotoService(drive)) return TDriveUploadOutcome::SigningIn;
  const std::vector<TDriveFolder> folders = drive.GetDriveInfo();
  const auto chosen = ChooseDriveFolder(folders, translatedPictures);
  if (!chosen) throw TPhotoServiceError("there is no folder on the drive to put the picture in");
  drive.Upload(folders[*chosen], fileName);
  return TDriveUploadOutcome::Uploaded;
}

}  // namespace quintaro
