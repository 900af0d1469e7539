/*
 * Drives a client's sign-in steps in order and picks entries from the lists a service returns. The
 * pickers return an index into the caller's list, good only while that list is unchanged.
 */
#include "services/photo_services/photo_choices.h"

namespace quintaro {

bool SignInToPhotoService(TPhotoService& service) {
  service.LoadTokens();
  // Short-circuiting keeps the browser as the last resort: a valid token skips the refresh, and a
  // successful refresh skips DoAuth.
  if (!service.TestTokens() && !service.RefreshAccess()) service.DoAuth();
  service.SaveTokens();
  return service.TestTokens();
}

std::optional<std::size_t> ChooseDriveFolder(const std::vector<TDriveFolder>& folders,
                                             const QString& translatedPictures) {
  if (folders.empty()) return std::nullopt;
  const QString translated = translatedPictures.toLower();
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const QString name = folders[i].name.toLower();
    // No break, so a later match replaces an earlier one: "Pictures" at 0 and "Obrazy" at 2 give
    // 2.
    if (name == translated || name == QStringLiteral("obrazy") || name == QStringLiteral("pictures")) chosen = i;
  }
  // Index 0 exists here because an empty list has already returned.
  return chosen ? chosen : std::optional<std::size_t>(0);
}

std::optional<std::size_t> ProgramAlbum(const std::vector<TPhotoAlbum>& albums) {
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < albums.size(); ++i)
    if (albums[i].title.contains(QStringLiteral("QUINTARO"), Qt::CaseSensitive)) chosen = i;
  return chosen;
}

std::optional<std::size_t> LastAlbumTitled(const std::vector<TPhotoAlbum>& albums, const QString& title) {
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < albums.size(); ++i)
    if (albums[i].title == title) chosen = i;
  return chosen;
}

}  // namespace quintaro
