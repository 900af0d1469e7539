#pragma once
// Secrets the user asks us to remember (a password of a web service), kept in the desktop's
// secret service and never in the settings file or the log. A secret is found by the name
// of the service it belongs to and the account at that service. The program uses the
// desktop's keyring (DesktopSecretStore); tests put a store in memory in its place.

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quintaro {

// The keyring refused or failed; what() never holds the secret.
class TSecretStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSecretStore {
 public:
  virtual ~TSecretStore() = default;
  // Whether secrets can be kept at all (a keyring answers). Without one, nothing is
  // remembered and the windows say so.
  virtual bool Available() = 0;
  // The secret of (service, account); none when there is none. Throws TSecretStoreError.
  virtual std::optional<QString> Lookup(const QString& service, const QString& account) = 0;
  // Keeps `secret` for (service, account), replacing one kept before; `label` is what the
  // keyring's own window shows. Throws TSecretStoreError.
  virtual void Store(const QString& service, const QString& account, const QString& secret,
                     const QString& label) = 0;
  // Forgets the secret of (service, account); nothing when there is none. Throws
  // TSecretStoreError.
  virtual void Clear(const QString& service, const QString& account) = 0;
};

// The desktop's secret service (freedesktop Secret Service through libsecret). Available()
// is false without a session bus or when no keyring answers there. It keeps no state of its
// own: any thread may call it, each call waiting for the keyring on that thread. Every
// feature keeps its secrets under a service name of its own ("Quintaro template sharing").
std::unique_ptr<TSecretStore> DesktopSecretStore();

}  // namespace quintaro
