/*
 * Signs the user in to a photo service through the browser, with OAuth's authorization code flow
 * and PKCE. The constructor sets everything up and starts the flow; the browser's answer reaches a
 * listener on this computer, Received checks it, the flow exchanges the code for tokens and
 * Granted checks those. A sign-in ends once, in Granted or Fail: finished_ is set before the
 * caller is told, so later signals change nothing.
 */
#include "services/photo_services/browser_sign_in.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QTimer>

#include "platform/log.h"

namespace quintaro {

namespace {

constexpr auto kSignInDeadline = std::chrono::minutes(5);

QString Base64Url(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray RandomBytes(int count) {
  QByteArray bytes(count, Qt::Uninitialized);
  QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
  return bytes;
}

}  // namespace

// 48 random bytes give 64 Base64 characters (4 for every 3 bytes), within the 43 to 128 that PKCE
// allows.
QString NewCodeVerifier() { return Base64Url(RandomBytes(48)); }

// The service gets this hash with the first request and the verifier with the token request, so it
// can tell that both come from the same program. The 32 hash bytes give 43 characters without
// padding.
QString CodeChallenge(const QString& verifier) {
  return Base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

TBrowserSignIn::TBrowserSignIn(const TOAuthEndpoints& endpoints, Calls calls, QObject* parent)
    : QObject(parent), calls_(std::move(calls)), verifier_(NewCodeVerifier()) {
  if (!calls_.clock) calls_.clock = [] { return QDateTime::currentDateTimeUtc(); };
  auto* manager = new QNetworkAccessManager(this);
  manager->setTransferTimeout(30'000);
  flow_ = new QOAuth2AuthorizationCodeFlow(manager, this);
  flow_->setAuthorizationUrl(endpoints.authorize);
  flow_->setAccessTokenUrl(endpoints.token);
  flow_->setClientIdentifier(endpoints.clientId);
  flow_->setScope(endpoints.scope);
  flow_->setState(Base64Url(RandomBytes(24)));
  const QString challenge = CodeChallenge(verifier_);
  // The verifier itself goes out only at the token stage. Using replace, not insert, leaves one
  // value per name even if the flow has already set one.
  flow_->setModifyParametersFunction([this, challenge](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* parameters) {
    if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
      parameters->replace(QStringLiteral("code_challenge"), challenge);
      parameters->replace(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
      parameters->replace(QStringLiteral("code_verifier"), verifier_);
    }
  });
  // Only this computer may answer; the port is any free one.
  listener_ = new QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), 0, this);
  listener_->setCallbackText(QStringLiteral("Quintaro: you can close this page now."));
  flow_->setReplyHandler(listener_);
  connect(listener_, &QOAuthHttpServerReplyHandler::callbackReceived, this, &TBrowserSignIn::Received);
  connect(flow_, &QAbstractOAuth::granted, this, &TBrowserSignIn::Granted);
  connect(flow_, &QAbstractOAuth2::error, this, [this](const QString& error, const QString&, const QUrl&) {
    Fail(QStringLiteral("The sign-in was refused (%1).").arg(error.left(80)));
  });
  connect(flow_, &QAbstractOAuth::requestFailed, this,
          [this](QAbstractOAuth::Error) { Fail(QStringLiteral("The sign-in failed.")); });
  connect(flow_, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& address) {
    if (calls_.openBrowser) calls_.openBrowser(address);
  });
  deadline_ = new QTimer(this);
  deadline_->setSingleShot(true);
  connect(deadline_, &QTimer::timeout, this, [this] { Fail(QStringLiteral("The sign-in took too long.")); });
  if (!listener_->isListening()) {
    // Reported from the event loop and not from inside the constructor, so the caller already has
    // the object when its failed function runs.
    QTimer::singleShot(0, this, [this] { Fail(QStringLiteral("The sign-in cannot wait for the browser.")); });
    return;
  }
  deadline_->start(kSignInDeadline);
  // Comes last because it may ask for the browser at once; the signals must be connected and the
  // deadline running by then.
  flow_->grant();
}

TBrowserSignIn::~TBrowserSignIn() = default;

// Passing these checks ends nothing: the flow goes on to fetch the tokens, and Granted or Fail
// follows. A refusal may reach Fail both here and through the flow's error signal; the second call
// returns at once.
void TBrowserSignIn::Received(const QVariantMap& data) {
  if (finished_ || callbackSeen_) return;
  callbackSeen_ = true;
  // Once the flow has read the callback, nobody else may call the listener.
  QTimer::singleShot(0, listener_, [listener = listener_] { listener->close(); });
  if (data.contains(QStringLiteral("error")))
    return Fail(QStringLiteral("The sign-in was refused (%1).").arg(data.value(QStringLiteral("error")).toString().left(80)));
  if (data.value(QStringLiteral("state")).toString() != flow_->state())
    return Fail(QStringLiteral("The sign-in was refused: its answer does not belong to it."));
  if (data.value(QStringLiteral("code")).toString().isEmpty())
    return Fail(QStringLiteral("The sign-in was refused: the service sent no code."));
}

void TBrowserSignIn::Granted() {
  if (finished_) return;
  TOAuthTokens tokens{flow_->token(), flow_->refreshToken(), flow_->expirationAt().toUTC()};
  const QDateTime now = calls_.clock();
  // Refuses an empty access token and an expiry that is missing, already reached or further off
  // than the longest lifetime accepted. A token expiring exactly now counts as expired; an empty
  // refresh token passes.
  if (tokens.access.isEmpty() || !tokens.expiresAt.isValid() || tokens.expiresAt <= now ||
      tokens.expiresAt > now.addSecs(kLongestTokenLifetimeSeconds))
    return Fail(QStringLiteral("The sign-in failed: the service's tokens cannot be used."));
  Finish();
  if (calls_.granted) calls_.granted(tokens);
}

void TBrowserSignIn::Fail(const QString& message) {
  if (finished_) return;
  Finish();
  LogLine("Photo service sign-in: " + message.toStdString());
  if (calls_.failed) calls_.failed(message);
}

void TBrowserSignIn::Finish() {
  finished_ = true;
  deadline_->stop();
  // Put off to the event loop because Finish may run inside one of the listener's own signals.
  // With the listener as context, the call is dropped if the listener is destroyed first.
  QTimer::singleShot(0, listener_, [listener = listener_] { listener->close(); });
}

}  // namespace quintaro
