/*
 * Builds the clients by one recipe: settings combined with a service's addresses, then a token
 * keeper and the caller's callbacks. The keepers are separate but share one secret store.
 */
#include "services/photo_services/photo_service_set.h"

#include "services/photo_services/facebook_client.h"
#include "services/photo_services/google_photos_client.h"
#include "services/photo_services/onedrive_client.h"
#include "services/settings/secret_store.h"

namespace quintaro {

TPhotoServiceSet MakePhotoServices(const TQVSettings& settings, const TPhotoServiceSetCalls& calls) {
  const auto setup = [&](const TPhotoServiceAddresses& addresses) {
    TPhotoServiceSetup made = PhotoServiceSetupFromSettings(settings, addresses);
    // A keeper of its own: it is used under its client's lock only.
    made.keeper = std::make_shared<TTokenKeeper>(calls.secrets);
    // The callbacks are handed on to every client, so whatever they capture must stay valid as
    // long as a client may call them.
    made.openBrowser = calls.openBrowser;
    made.signInFailed = calls.signInFailed;
    return made;
  };
  TPhotoServiceSet set;
  set.facebook = std::make_shared<TFacebookClient>(setup(kFacebookAddresses));
  set.picasa = std::make_shared<TGooglePhotosClient>(setup(kGooglePhotosAddresses));
  set.drive = std::make_shared<TOneDriveClient>(setup(kOneDriveAddresses));
  return set;
}

}  // namespace quintaro
