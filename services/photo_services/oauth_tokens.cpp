/*
 * A service's token reply is turned into tokens with an absolute expiry time, and these are kept
 * for each service under its name. The keeper holds them in memory for the session and, when a
 * secret store is available, also there as compact JSON. Store failures are logged and not passed
 * on, so a sign-in works for the session even without lasting storage. The keeper takes no lock of
 * its own.
 */
#include "services/photo_services/oauth_tokens.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/log.h"
#include "services/photo_services/photo_service.h"
#include "services/settings/secret_store.h"

namespace quintaro {

// The minute's margin keeps a token from expiring during a call: at 12:00:00 one that ends at
// 12:01:00 is refused, one that ends at 12:01:01 passes. A token without an expiry time is not
// valid.
bool TOAuthTokens::Valid(const QDateTime& now) const {
  return !access.isEmpty() && expiresAt.isValid() && now.addSecs(60) < expiresAt;
}

TOAuthTokens ParseTokenReply(const QByteArray& reply, const QDateTime& now, const QString& previousRefresh) {
  const QJsonDocument document = QJsonDocument::fromJson(reply);
  if (!document.isObject()) throw TPhotoServiceError("the token reply cannot be read");
  const QJsonObject object = document.object();
  TOAuthTokens tokens;
  tokens.access = object.value(QStringLiteral("access_token")).toString();
  if (tokens.access.isEmpty()) throw TPhotoServiceError("the token reply has no access token");
  // A missing lifetime becomes -1 and unreadable text becomes 0, and both are refused below;
  // "3600" as text counts as 3600. The negated comparison also refuses NaN, which would slip past
  // a plain "less than 1".
  const QJsonValue lifetime = object.value(QStringLiteral("expires_in"));
  // Some services send the number as text.
  const double seconds = lifetime.isString() ? lifetime.toString().toDouble() : lifetime.toDouble(-1);
  // Under a second the token is spent before it is used: no sound lifetime either.
  if (!(seconds >= 1) || seconds > double(kLongestTokenLifetimeSeconds))
    throw TPhotoServiceError("the token reply has no sound lifetime");
  // The range check above keeps this conversion within bounds; a fraction is cut off, so 3599.9
  // counts as 3599 seconds.
  tokens.expiresAt = now.toUTC().addSecs(static_cast<qint64>(seconds));
  tokens.refresh = object.value(QStringLiteral("refresh_token")).toString();
  // A renewal reply may leave out the refresh token when the old one still holds. Dropping it here
  // would force a new browser sign-in at the next expiry.
  if (tokens.refresh.isEmpty()) tokens.refresh = previousRefresh;
  return tokens;
}

namespace {

QString Encoded(const TOAuthTokens& tokens) {
  QJsonObject object;
  object.insert(QStringLiteral("access"), tokens.access);
  object.insert(QStringLiteral("refresh"), tokens.refresh);
  object.insert(QStringLiteral("expires"), tokens.expiresAt.toSecsSinceEpoch());
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<TOAuthTokens> Decoded(const QString& text) {
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (!document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  TOAuthTokens tokens;
  tokens.access = object.value(QStringLiteral("access")).toString();
  tokens.refresh = object.value(QStringLiteral("refresh")).toString();
  const QJsonValue expires = object.value(QStringLiteral("expires"));
  // Without a numeric expiry the time stays invalid, so the access token fails Valid() while the
  // refresh token can still be used.
  if (expires.isDouble()) tokens.expiresAt = QDateTime::fromSecsSinceEpoch(qint64(expires.toDouble()), Qt::UTC);
  // Either token alone is enough; an entry with neither is treated as no entry.
  if (tokens.access.isEmpty() && tokens.refresh.isEmpty()) return std::nullopt;
  return tokens;
}

const QString kSecretService = QString::fromLatin1(kPhotoTokensSecretService);

}  // namespace

TTokenKeeper::TTokenKeeper(std::shared_ptr<TSecretStore> store) : store_(std::move(store)) {}

// No store, an unavailable one and one that throws when asked all mean the same: keep tokens in
// memory only.
bool TTokenKeeper::Lasting() {
  try {
    return store_ && store_->Available();
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<TOAuthTokens> TTokenKeeper::Load(const QString& service) {
  // The session's copy wins, so the store is read only until a lookup succeeds. A miss is not
  // remembered, and the next call asks again.
  if (const auto found = session_.find(service); found != session_.end()) return found->second;
  if (!Lasting()) return std::nullopt;
  try {
    const auto text = store_->Lookup(kSecretService, service);
    if (!text) return std::nullopt;
    auto tokens = Decoded(*text);
    if (tokens) session_[service] = *tokens;
    return tokens;
  } catch (const std::exception& error) {
    LogLine(std::string("Photo service tokens: ") + error.what());
    return std::nullopt;
  }
}

void TTokenKeeper::Save(const QString& service, const TOAuthTokens& tokens) {
  // Memory comes first, so the tokens remain usable in this session even if the store then fails.
  session_[service] = tokens;
  if (!Lasting()) return;
  try {
    store_->Store(kSecretService, service, Encoded(tokens), QStringLiteral("Quintaro: %1 sign-in").arg(service));
  } catch (const std::exception& error) {
    LogLine(std::string("Photo service tokens: ") + error.what());
  }
}

void TTokenKeeper::Clear(const QString& service) {
  // The session's copy has to go as well, because Load would return it without looking in the
  // store.
  session_.erase(service);
  if (!Lasting()) return;
  try {
    store_->Clear(kSecretService, service);
  } catch (const std::exception& error) {
    LogLine(std::string("Photo service tokens: ") + error.what());
  }
}

}  // namespace quintaro
