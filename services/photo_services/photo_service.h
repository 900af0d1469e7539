#pragma once
// What the editor, the export dialog and the export thread ask of a web photo service
// (Facebook, Google Photos in place of Picasa, OneDrive, Flickr): signing in with tokens kept
// between runs, the user's name, albums, uploads and drive folders.
//
// Calls are blocking and run on the calling thread; a client is shared by the UI thread and
// the export thread, so a caller holds Lock() around a sequence of calls (a token refresh
// runs under the same lock, and a rotating refresh token is never spent twice). Failures
// throw TPhotoServiceError, whose text never holds a token or a code.

#include <QString>

#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace quintaro {

class TPhotoServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The service has no client id in the settings: nothing can be asked of it.
class TPhotoServiceNotConfigured : public TPhotoServiceError {
 public:
  using TPhotoServiceError::TPhotoServiceError;
};

struct TPhotoAlbum {
  QString id;
  QString title;
  bool operator==(const TPhotoAlbum&) const = default;
};

struct TDriveFolder {
  QString id;
  QString name;
  bool operator==(const TDriveFolder&) const = default;
};

class TPhotoService {
 public:
  virtual ~TPhotoService() = default;

  // Held around a sequence of calls by whichever thread uses the client.
  std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(mutex_); }

  // Whether the service has the settings it needs (a client id); the buttons say so otherwise.
  virtual bool Configured() const = 0;
  // The service's name in messages ("OneDrive").
  virtual QString Name() const = 0;

  // Tokens kept from an earlier sign-in into the client.
  virtual void LoadTokens() = 0;
  // Whether the client holds an access token that has not expired.
  virtual bool TestTokens() = 0;
  // Trades the refresh token for a new access token; false when there is none or it is refused.
  virtual bool RefreshAccess() = 0;
  // Starts the sign-in in the browser and returns; the tokens arrive later and are kept then.
  virtual void DoAuth() = 0;
  // `handler` runs on the UI thread once a browser sign-in has brought its tokens, so what
  // waited for the sign-in (an open export dialog) can list the albums then. Replaces the
  // handler before; an empty one stops it.
  void WhenSignedIn(std::function<void()> handler) {
    std::lock_guard guard(signedInLock_);
    signedIn_ = std::move(handler);
  }
  virtual void SaveTokens() = 0;
  // Forgets the tokens, also those kept between runs.
  virtual void ClearTokens() = 0;

  virtual QString GetUserInfo() = 0;
  // Album titles in the service's order.
  virtual std::vector<TPhotoAlbum> GetAlbums() = 0;
  virtual TPhotoAlbum CreateAlbum(const QString& title) = 0;
  virtual void UploadPhoto(const TPhotoAlbum& album, const QString& fileName, const QString& description,
                           const QString& tags, double latitude, double longitude) = 0;
  virtual void PostImage(const QString& text, const QString& fileName, const TPhotoAlbum& album) = 0;
  virtual void AddPhotoToSet(const QString& fileName, const QString& setTitle, const QString& description) = 0;
  // The folders at the top of the user's drive.
  virtual std::vector<TDriveFolder> GetDriveInfo() = 0;
  virtual void Upload(const TDriveFolder& folder, const QString& fileName) = 0;

 protected:
  // Runs the handler of WhenSignedIn, when there is one.
  void SignedIn() {
    std::function<void()> handler;
    {
      std::lock_guard guard(signedInLock_);
      handler = signedIn_;
    }
    if (handler) handler();
  }

 private:
  std::recursive_mutex mutex_;
  std::mutex signedInLock_;
  std::function<void()> signedIn_;
};

}  // namespace quintaro
