/*
 * Connects the export dialog and the export thread to the Facebook and Picasa clients. Service
 * turns a target into a usable client or throws, and work that depends on a client's tokens runs
 * under that client's lock. PrepareAlbums has to run before Upload: it finds or creates the albums
 * once and keeps them under albumsLock_, and Upload copies them out for each picture.
 */
#include "services/export/photo_service_links.h"

#include "services/photo_services/photo_choices.h"

namespace quintaro {

namespace {

// Signed in without the browser: kept or renewed tokens only.
void RequireSignIn(TPhotoService& service) {
  service.LoadTokens();
  // The caller holds the service's lock. Renewal is tried only when the loaded tokens fail their
  // test, and a failed renewal throws instead of asking the user.
  if (!service.TestTokens() && !service.RefreshAccess())
    throw TPhotoServiceError(service.Name().toStdString() + ": nobody is signed in");
}

TPhotoAlbum FindOrCreate(TPhotoService& service, const QString& title) {
  // Held from the token check to the last request, so ForgetSignIn, which takes the same lock,
  // can't clear the tokens in between.
  auto lock = service.Lock();
  RequireSignIn(service);
  const std::vector<TPhotoAlbum> albums = service.GetAlbums();
  if (const auto found = LastAlbumTitled(albums, title)) return albums[*found];
  return service.CreateAlbum(title);
}

}  // namespace

TPhotoServiceLinks::TPhotoServiceLinks(std::shared_ptr<TPhotoService> facebook, std::shared_ptr<TPhotoService> picasa)
    : facebook_(std::move(facebook)), picasa_(std::move(picasa)) {}

TPhotoService& TPhotoServiceLinks::Service(TExportTarget target) const {
  // Any other target gets an empty pointer and ends in the same error as a client passed as null.
  const auto& service = target == TExportTarget::etFacebook ? facebook_
                        : target == TExportTarget::etPicasa ? picasa_
                                                            : std::shared_ptr<TPhotoService>();
  if (!service) throw TPhotoServiceError("this photo service is not offered");
  if (!service->Configured()) throw TPhotoServiceNotConfigured(service->Name().toStdString() + " is not configured");
  return *service;
}

std::optional<TPhotoServiceAccounts::Listing> TPhotoServiceLinks::SignInAndListAlbums(TExportTarget target,
                                                                                      bool again) {
  TPhotoService& service = Service(target);
  auto lock = service.Lock();
  if (again) service.ClearTokens();
  if (!SignInToPhotoService(service)) return std::nullopt;
  Listing listing;
  for (const TPhotoAlbum& album : service.GetAlbums()) listing.Albums.push_back(album.title);
  listing.UserName = service.GetUserInfo();
  return listing;
}

void TPhotoServiceLinks::ForgetSignIn(TExportTarget target) {
  TPhotoService& service = Service(target);
  auto lock = service.Lock();
  service.ClearTokens();
}

void TPhotoServiceLinks::WhenSignedIn(TExportTarget target, std::function<void()> handler) {
  Service(target).WhenSignedIn(std::move(handler));
}

void TPhotoServiceLinks::PrepareAlbums(const TExportSettings& settings) {
  std::lock_guard guard(albumsLock_);
  // Both go before either lookup: if the Picasa one throws, the Facebook album stays empty too,
  // and its uploads fail rather than land in an album of an earlier call.
  picasaAlbum_.reset();
  facebookAlbum_.reset();
  if (!settings.PicasaAlbum.empty())
    picasaAlbum_ = FindOrCreate(Service(TExportTarget::etPicasa), QString::fromStdString(settings.PicasaAlbum));
  if (!settings.FacebookAlbum.empty())
    facebookAlbum_ = FindOrCreate(Service(TExportTarget::etFacebook), QString::fromStdString(settings.FacebookAlbum));
}

void TPhotoServiceLinks::Upload(const TExportSettings& settings, const std::filesystem::path& file) {
  std::optional<TPhotoAlbum> picasa, facebook;
  {
    // Waits while PrepareAlbums runs; the copies then let albumsLock_ go before the upload starts.
    std::lock_guard guard(albumsLock_);
    picasa = picasaAlbum_;
    facebook = facebookAlbum_;
  }
  const QString fileName = QString::fromStdString(file.string());
  if (!settings.PicasaAlbum.empty()) {
    if (!picasa) throw TPhotoServiceError("the album \"" + settings.PicasaAlbum + "\" is not available");
    TPhotoService& service = Service(TExportTarget::etPicasa);
    auto lock = service.Lock();
    RequireSignIn(service);
    service.UploadPhoto(*picasa, fileName, {}, {}, -1, -1);
  }
  // Reached only when the Picasa part was skipped or succeeded, so an error from here on can leave
  // the picture already uploaded there.
  if (!settings.FacebookAlbum.empty()) {
    if (!facebook) throw TPhotoServiceError("the album \"" + settings.FacebookAlbum + "\" is not available");
    TPhotoService& service = Service(TExportTarget::etFacebook);
    auto lock = service.Lock();
    RequireSignIn(service);
    service.PostImage({}, fileName, *facebook);
  }
}

}  // namespace quintaro
