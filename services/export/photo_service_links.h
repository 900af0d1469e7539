#pragma once
// The photo service clients behind the export dialog (signing in, the album lists) and the
// export thread (albums found once, then one upload per picture). The export thread never
// starts a browser sign-in: it uses the tokens the dialog got.

#include <memory>
#include <mutex>
#include <optional>

#include "services/export/export_run.h"
#include "services/export/export_settings_model.h"
#include "services/photo_services/photo_service.h"

namespace quintaro {

class TPhotoServiceLinks : public TPhotoServiceAccounts, public TPhotoServiceUploads {
 public:
  // Either may be null (that target is not offered).
  TPhotoServiceLinks(std::shared_ptr<TPhotoService> facebook, std::shared_ptr<TPhotoService> picasa);

  std::optional<Listing> SignInAndListAlbums(TExportTarget target, bool again) override;
  void ForgetSignIn(TExportTarget target) override;
  void WhenSignedIn(TExportTarget target, std::function<void()> handler) override;

  // Picasa: the last album of that title, else one made on the service. Facebook: the last
  // album of that title, else one made on the service where it allows it; otherwise the
  // uploads fail.
  void PrepareAlbums(const TExportSettings& settings) override;
  void Upload(const TExportSettings& settings, const std::filesystem::path& file) override;

 private:
  TPhotoService& Service(TExportTarget target) const;

  std::shared_ptr<TPhotoService> facebook_, picasa_;
  std::mutex albumsLock_;
  std::optional<TPhotoAlbum> facebookAlbum_, picasaAlbum_;
};

}  // namespace quintaro
