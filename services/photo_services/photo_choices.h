#pragma once
// The choices made around a photo service's answers: signing in, which drive folder takes a
// picture, which album is offered or used.

#include <QString>

#include <optional>
#include <vector>

#include "services/photo_services/photo_service.h"

namespace quintaro {

// Kept tokens, else a refresh, else the browser sign-in is started; the tokens are kept.
// True when the client can be used now (false: the sign-in has not finished yet).
// The caller holds the client's lock.
bool SignInToPhotoService(TPhotoService& service);

// The last folder whose lower-case name is `translatedPictures` in lower case, "obrazy" or
// "pictures"; else the first. None for an empty list.
std::optional<std::size_t> ChooseDriveFolder(const std::vector<TDriveFolder>& folders,
                                             const QString& translatedPictures);

// The last album whose title contains "QUINTARO" (case-sensitive).
std::optional<std::size_t> ProgramAlbum(const std::vector<TPhotoAlbum>& albums);

// The last album titled exactly `title`.
std::optional<std::size_t> LastAlbumTitled(const std::vector<TPhotoAlbum>& albums, const QString& title);

}  // namespace quintaro
