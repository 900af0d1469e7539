#pragma once
// The part every photo service's client shares: tokens (kept, tested, refreshed, the browser
// sign-in), and the service's REST calls with the access token. The operations a service
// does not offer throw TPhotoServiceError.

#include <QDateTime>
#include <QJsonDocument>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QHttpMultiPart;

#include <functional>
#include <memory>

#include "services/photo_services/browser_sign_in.h"
#include "services/photo_services/oauth_tokens.h"
#include "services/photo_services/photo_service.h"
#include "services/photo_services/rest_call.h"

namespace quintaro {

struct TPhotoServiceSetup {
  TOAuthEndpoints oauth;  // an empty client id: not configured
  QUrl apiBase;           // the REST base address, ending in "/"
  QUrl userInfo;          // where the user's name is read, when not under apiBase
  TRestLimits limits;
  std::shared_ptr<TTokenKeeper> keeper;
  std::function<void(const QUrl&)> openBrowser;
  std::function<void(const QString&)> signInFailed;  // a message for the user
  std::function<QDateTime()> clock;                  // UTC; the system clock when empty
};

class TOAuthPhotoClient : public TPhotoService {
 public:
  TOAuthPhotoClient(QString name, TPhotoServiceSetup setup);
  ~TOAuthPhotoClient() override;

  bool Configured() const override;
  QString Name() const override { return name_; }
  void LoadTokens() override;
  bool TestTokens() override;
  bool RefreshAccess() override;
  // Lives on the thread that calls it, which needs an event loop (the UI thread).
  void DoAuth() override;
  void SaveTokens() override;
  void ClearTokens() override;

  QString GetUserInfo() override;
  std::vector<TPhotoAlbum> GetAlbums() override;
  TPhotoAlbum CreateAlbum(const QString& title) override;
  void UploadPhoto(const TPhotoAlbum& album, const QString& fileName, const QString& description,
                   const QString& tags, double latitude, double longitude) override;
  void PostImage(const QString& text, const QString& fileName, const TPhotoAlbum& album) override;
  void AddPhotoToSet(const QString& fileName, const QString& setTitle, const QString& description) override;
  std::vector<TDriveFolder> GetDriveInfo() override;
  void Upload(const TDriveFolder& folder, const QString& fileName) override;

 protected:
  // `path` relative to the REST base (query allowed); the reply's JSON object, or
  // TPhotoServiceError naming `what` for a refused call or an unreadable reply.
  QJsonObject Call(const QByteArray& verb, const QString& path, const QString& what, const QByteArray& body = {},
                   const QByteArray& contentType = {});
  // Streams the file as the request body.
  QJsonObject SendFile(const QByteArray& verb, const QString& path, const QString& what, const QString& fileName,
                       const std::vector<std::pair<QByteArray, QByteArray>>& headers = {});
  // Sends a multipart form.
  QJsonObject SendForm(const QByteArray& verb, const QString& path, const QString& what, QHttpMultiPart* form);
  // The raw reply of a call that does not answer in JSON; refused calls throw.
  QByteArray SendFileRaw(const QByteArray& verb, const QString& path, const QString& what, const QString& fileName,
                         const std::vector<std::pair<QByteArray, QByteArray>>& headers);
  [[noreturn]] void NotOffered(const char* operation) const;
  QDateTime Now() const;
  const TPhotoServiceSetup& Setup() const { return setup_; }

 private:
  QNetworkRequest Request(const QString& path) const;
  QJsonObject Read(const TRestReply& reply, const QString& what) const;
  // Streams the file as the request body (the caller holds the lock).
  TRestReply StreamFile(const QByteArray& verb, const QString& path, const QString& what, const QString& fileName,
                        const std::vector<std::pair<QByteArray, QByteArray>>& headers);

  QString name_;
  TPhotoServiceSetup setup_;
  TOAuthTokens tokens_;
  std::unique_ptr<TBrowserSignIn> signIn_;
  // Carries the call after a sign-in to the event loop; gone with the client, and the call
  // with it.
  QObject signedInContext_;
};

// Where a service is and who the program is to it. The settings are `prefix` + "ClientId"
// (empty: not configured), "AuthorizeAddress", "TokenAddress" and "ApiAddress"; an empty
// address means the service's public one.
struct TPhotoServiceAddresses {
  const char* prefix;
  const char* authorize;
  const char* token;
  const char* api;
  const char* scope;
  const char* userInfo = "";
};

class TQVSettings;
TPhotoServiceSetup PhotoServiceSetupFromSettings(const TQVSettings& settings, const TPhotoServiceAddresses& addresses);

// A required text field of a reply; TPhotoServiceError when it is missing.
QString RequiredText(const QJsonObject& object, const QString& field, const QString& what);

}  // namespace quintaro
