#pragma once
// The tokens of one photo service: reading a token endpoint's reply, and keeping them between
// runs in the desktop's secret service (one entry per service). Without a keyring they live
// for the session only. Never logged and never written to the settings file.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace quintaro {

class TSecretStore;

struct TOAuthTokens {
  QString access;
  QString refresh;
  QDateTime expiresAt;  // UTC

  bool operator==(const TOAuthTokens&) const = default;
  // An access token that is still good a minute from `now`.
  bool Valid(const QDateTime& now) const;
};

// The longest lifetime a token reply may claim (ten years); more is refused as nonsense.
inline constexpr qint64 kLongestTokenLifetimeSeconds = qint64{10} * 365 * 24 * 3600;

// A token endpoint's JSON reply received at `now`. A missing or empty access_token, or an
// expires_in that is not a positive number up to the longest lifetime, throws
// TPhotoServiceError. A reply without refresh_token keeps `previousRefresh`.
TOAuthTokens ParseTokenReply(const QByteArray& reply, const QDateTime& now, const QString& previousRefresh = {});

// Where the tokens of each service are kept.
class TTokenKeeper {
 public:
  // `store` may be null (the session only).
  explicit TTokenKeeper(std::shared_ptr<TSecretStore> store);
  // The tokens kept for `service`; none when there are none or the entry cannot be read.
  std::optional<TOAuthTokens> Load(const QString& service);
  void Save(const QString& service, const TOAuthTokens& tokens);
  void Clear(const QString& service);
  // Whether tokens outlive the session (a keyring answers).
  bool Lasting();

 private:
  std::shared_ptr<TSecretStore> store_;
  std::map<QString, TOAuthTokens> session_;
};

// The secret-service name the tokens are kept under; the account is the service's name.
inline constexpr char kPhotoTokensSecretService[] = "Quintaro photo services";

}  // namespace quintaro
