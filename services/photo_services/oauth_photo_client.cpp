/*
 * Tokens and REST calls of one service are handled here under the client's lock. Tokens come from
 * the keeper, from a renewal request or from a browser sign-in, and each new set is written back
 * to the keeper. Requests are resolved against the REST base, carry the current access token and
 * come back as a JSON object, raw bytes or an exception. They do not test or renew the token
 * themselves, so a caller must have signed in first. Locked methods call one another, which needs
 * a lock that the same thread can take again.
 */
#include "services/photo_services/oauth_photo_client.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QJsonObject>
#include <QUrlQuery>

#include "platform/log.h"
#include "services/photo_services/photo_service_replies.h"
#include "services/settings/qv_settings.h"

namespace quintaro {

// Missing, empty and non-text values all count as absent: an id sent as the number 12 throws "the
// album list: the reply has no id" when `what` is "the album list".
QString RequiredText(const QJsonObject& object, const QString& field, const QString& what) {
  const QJsonValue value = object.value(field);
  if (!value.isString() || value.toString().isEmpty())
    throw TPhotoServiceError((what + QStringLiteral(": the reply has no ") + field).toStdString());
  return value.toString();
}

// Only addresses, client id and scope are filled in; the limits, keeper, callbacks and clock stay
// at their defaults for the caller to set.
TPhotoServiceSetup PhotoServiceSetupFromSettings(const TQVSettings& settings, const TPhotoServiceAddresses& addresses) {
  const QString prefix = QString::fromLatin1(addresses.prefix);
  const auto read = [&](const char* name, const char* fallback) {
    // A setting of blanks is trimmed to nothing and so falls back like an empty one.
    const QString value = settings.GetSetting(prefix + QString::fromLatin1(name)).trimmed();
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
  };
  TPhotoServiceSetup setup;
  setup.oauth.clientId = read("ClientId", "");
  setup.oauth.authorize = QUrl(read("AuthorizeAddress", addresses.authorize));
  setup.oauth.token = QUrl(read("TokenAddress", addresses.token));
  setup.oauth.scope = QString::fromLatin1(addresses.scope);
  QString api = read("ApiAddress", addresses.api);
  // Without the final slash, resolving a path would replace the base's last segment: "/v19.0" with
  // "me" would give "/me" instead of "/v19.0/me".
  if (!api.endsWith(QLatin1Char('/'))) api += QLatin1Char('/');
  setup.apiBase = QUrl(api);
  setup.userInfo = QUrl(read("UserInfoAddress", addresses.userInfo));
  return setup;
}

TOAuthPhotoClient::TOAuthPhotoClient(QString name, TPhotoServiceSetup setup)
    : name_(std::move(name)), setup_(std::move(setup)) {
  // A keeper without a store holds tokens in memory only. Having one in every case lets the other
  // methods use it without a null check.
  if (!setup_.keeper) setup_.keeper = std::make_shared<TTokenKeeper>(nullptr);
}

TOAuthPhotoClient::~TOAuthPhotoClient() = default;

bool TOAuthPhotoClient::Configured() const {
  return !setup_.oauth.clientId.isEmpty() && SafeServiceAddress(setup_.oauth.authorize) &&
         SafeServiceAddress(setup_.oauth.token) && SafeServiceAddress(setup_.apiBase);
}

QDateTime TOAuthPhotoClient::Now() const {
  return setup_.clock ? setup_.clock() : QDateTime::currentDateTimeUtc();
}

void TOAuthPhotoClient::LoadTokens() {
  auto lock = Lock();
  // When nothing is kept, the tokens become empty ones, which never test as valid.
  tokens_ = setup_.keeper->Load(name_).value_or(TOAuthTokens{});
}

bool TOAuthPhotoClient::TestTokens() {
  auto lock = Lock();
  // This looks only at the token and its expiry; the service is not asked, so a token it has
  // withdrawn can still pass.
  return tokens_.Valid(Now());
}

// Trades the refresh token for a new access token and tells success by the result alone. A
// refusal, a broken call and an unreadable reply are logged and give false, with the old tokens
// left in place.
bool TOAuthPhotoClient::RefreshAccess() {
  auto lock = Lock();
  if (tokens_.refresh.isEmpty() || !Configured()) return false;
  QUrlQuery form;
  form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
  // The values are encoded before they are added because QUrlQuery leaves a plus sign alone, and a
  // form reader would take it for a space: "a+b" must travel as "a%2Bb".
  form.addQueryItem(QStringLiteral("refresh_token"), QString::fromLatin1(QUrl::toPercentEncoding(tokens_.refresh)));
  form.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(setup_.oauth.clientId)));
  QNetworkRequest request(setup_.oauth.token);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
  try {
    const TRestReply reply =
        RestCall("POST", request, form.toString(QUrl::FullyEncoded).toLatin1(), nullptr, setup_.limits);
    if (!reply.Ok()) {
      LogLine(name_.toStdString() + ": the service refused to renew the sign-in (HTTP " +
              std::to_string(reply.status) + ")");
      return false;
    }
    // The old refresh token is passed along for replies that bring no new one. Parsing can throw,
    // and then the assignment does not happen.
    tokens_ = ParseTokenReply(reply.body, Now(), tokens_.refresh);
    // A rotated refresh token is only good once: keep the new one at once.
    setup_.keeper->Save(name_, tokens_);
    return true;
  } catch (const TPhotoServiceError& error) {
    LogLine(name_.toStdString() + ": " + error.what());
    return false;
  }
}

// Returns as soon as the sign-in has started; the tokens arrive later through `granted`. A
// finished sign-in, successful or not, stays in signIn_ until the next call replaces it.
void TOAuthPhotoClient::DoAuth() {
  auto lock = Lock();
  if (!Configured()) throw TPhotoServiceError((name_ + QStringLiteral(" is not configured.")).toStdString());
  if (signIn_ && !signIn_->Finished()) return;  // one sign-in at a time
  TBrowserSignIn::Calls calls;
  calls.openBrowser = setup_.openBrowser;
  // Capturing `this` relies on the client owning the sign-in, which is destroyed along with it.
  calls.clock = [this] { return Now(); };
  // The access-token handler: the tokens are kept as soon as they arrive.
  calls.granted = [this](const TOAuthTokens& tokens) {
    {
      auto inner = Lock();
      tokens_ = tokens;
      SaveTokens();
    }
    // Later, from the event loop: the handler may sign in again, which must not replace the
    // sign-in whose callback this is.
    QMetaObject::invokeMethod(&signedInContext_, [this] { SignedIn(); }, Qt::QueuedConnection);
  };
  // Copied as it is, so a refused sign-in reaches the user's message directly and leaves the
  // present tokens unchanged.
  calls.failed = setup_.signInFailed;
  signIn_ = std::make_unique<TBrowserSignIn>(setup_.oauth, std::move(calls));
}

void TOAuthPhotoClient::SaveTokens() {
  auto lock = Lock();
  // Empty tokens are not written, so saving before any sign-in does not overwrite what the keeper
  // holds. A refresh token alone is worth keeping, since it can bring a new access token.
  if (!tokens_.access.isEmpty() || !tokens_.refresh.isEmpty()) setup_.keeper->Save(name_, tokens_);
}

void TOAuthPhotoClient::ClearTokens() {
  auto lock = Lock();
  tokens_ = {};
  // Clearing the member alone would not last: the next LoadTokens would bring the kept tokens
  // back.
  setup_.keeper->Clear(name_);
}

QNetworkRequest TOAuthPhotoClient::Request(const QString& path) const {
  // A relative path lands under the REST base, while an absolute address replaces it altogether.
  QNetworkRequest request(setup_.apiBase.resolved(QUrl(path)));
  // The token is read at this moment, so the caller must hold the lock, or a renewal on another
  // thread could change it meanwhile.
  request.setRawHeader("Authorization", "Bearer " + tokens_.access.toLatin1());
  request.setRawHeader("Accept", "application/json");
  return request;
}

QJsonObject TOAuthPhotoClient::Read(const TRestReply& reply, const QString& what) const {
  return ReadServiceReply(reply.status, reply.body, name_, what);
}

QJsonObject TOAuthPhotoClient::Call(const QByteArray& verb, const QString& path, const QString& what,
                                    const QByteArray& body, const QByteArray& contentType) {
  auto lock = Lock();
  QNetworkRequest request = Request(path);
  // Without a content type no such header is set here, as for GET calls with no body.
  if (!contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  return Read(RestCall(verb, request, body, nullptr, setup_.limits), what);
}

QJsonObject TOAuthPhotoClient::SendFile(const QByteArray& verb, const QString& path, const QString& what,
                                        const QString& fileName,
                                        const std::vector<std::pair<QByteArray, QByteArray>>& headers) {
  auto lock = Lock();
  return Read(StreamFile(verb, path, what, fileName, headers), what);
}

TRestReply TOAuthPhotoClient::StreamFile(const QByteArray& verb, const QString& path, const QString& what,
                                         const QString& fileName,
                                         const std::vector<std::pair<QByteArray, QByteArray>>& headers) {
  // The file is local to this method; RestCall hands back the finished reply, so the file outlives
  // the sending.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw TPhotoServiceError((what + QStringLiteral(": the file cannot be read")).toStdString());
  QNetworkRequest request = Request(path);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
  request.setHeader(QNetworkRequest::ContentLengthHeader, file.size());
  // The caller's headers are set last and replace a default of the same name, such as the content
  // type.
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  return RestCall(verb, request, {}, &file, setup_.limits);
}

QJsonObject TOAuthPhotoClient::SendForm(const QByteArray& verb, const QString& path, const QString& what,
                                        QHttpMultiPart* form) {
  auto lock = Lock();
  return Read(RestCall(verb, Request(path), form, setup_.limits), what);
}

QByteArray TOAuthPhotoClient::SendFileRaw(const QByteArray& verb, const QString& path, const QString& what,
                                          const QString& fileName,
                                          const std::vector<std::pair<QByteArray, QByteArray>>& headers) {
  auto lock = Lock();
  const TRestReply reply = StreamFile(verb, path, what, fileName, headers);
  // These bytes skip the JSON reader and its status check, so a refusal has to be caught here,
  // before an error page could pass for the result.
  if (!reply.Ok())
    throw TPhotoServiceError(
        (name_ + QStringLiteral(": ") + what + QStringLiteral(" was refused (HTTP %1)").arg(reply.status)).toStdString());
  return reply.body;
}

// Since this never returns, the operations below that promise a value need no return statement.
// For Facebook and "a drive" the message reads "Facebook does not offer a drive".
void TOAuthPhotoClient::NotOffered(const char* operation) const {
  throw TPhotoServiceError(name_.toStdString() + " does not offer " + operation);
}

// These defaults apply to the operations a service's client does not override, so it implements
// only what its service has.
QString TOAuthPhotoClient::GetUserInfo() { NotOffered("user information"); }
std::vector<TPhotoAlbum> TOAuthPhotoClient::GetAlbums() { NotOffered("albums"); }
TPhotoAlbum TOAuthPhotoClient::CreateAlbum(const QString&) { NotOffered("albums"); }
void TOAuthPhotoClient::UploadPhoto(const TPhotoAlbum&, const QString&, const QString&, const QString&, double,
                                    double) {
  NotOffered("album uploads");
}
void TOAuthPhotoClient::PostImage(const QString&, const QString&, const TPhotoAlbum&) { NotOffered("posts"); }
void TOAuthPhotoClient::AddPhotoToSet(const QString&, const QString&, const QString&) { NotOffered("photo sets"); }
std::vector<TDriveFolder> TOAuthPhotoClient::GetDriveInfo() { NotOffered("a drive"); }
void TOAuthPhotoClient::Upload(const TDriveFolder&, const QString&) { NotOffered("a drive"); }

}  // namespace quintaro
