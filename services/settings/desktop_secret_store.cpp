// The desktop's keyring through libsecret: one schema of ours whose items carry the
// attributes "service" and "account". The calls wait for the keyring (D-Bus) on the
// calling thread.

#include <libsecret/secret.h>

#include <QByteArray>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "services/settings/secret_store.h"

namespace quintaro {

namespace {

// Static because the returned pointer must outlive the call. The entry with a null name ends the
// attribute list. Items are found by this schema and its attributes, so changing the name or an
// attribute would hide passwords stored earlier.
const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.tarvolt.Password",
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Takes the error, freeing it; throws when there was one.
void ThrowOnError(GError* error, const char* what) {
  if (!error) return;
  const std::string message = std::string(what) + ": " + (error->message ? error->message : "keyring failure");
  g_error_free(error);
  throw TSecretStoreError(message);
}

// Whether a session bus can be reached without starting one (libsecret would otherwise try
// to launch a bus of its own, which needs a display).
bool SessionBusReachable() {
  // A variable that is set but empty counts as unset. The address is not tried, only its presence;
  // without it the usual socket is looked for, such as /run/user/1000/bus.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// Holds no state: each call names its item anew. Without a session bus Available answers false,
// while the other three throw.
class TLibsecretStore : public TSecretStore {
 public:
  bool Available() override {
    if (!SessionBusReachable()) return false;
    GError* error = nullptr;
    // Connects and opens a session, so a bus without a keyring service behind it also gives false.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (error) g_error_free(error);
    if (!service) return false;
    g_object_unref(service);
    return !error;
  }

  std::optional<QString> Lookup(const QString& service, const QString& account) override {
    if (!SessionBusReachable()) throw TSecretStoreError("no session bus for the keyring");
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "service", s.constData(), "account",
                                                a.constData(), nullptr);
    // Comes before the null test: a null secret means "no such item" only when there was no error.
    ThrowOnError(error, "the keyring could not be read");
    if (!secret) return std::nullopt;
    QString value = QString::fromUtf8(secret);
    // The memory belongs to libsecret and goes back through its own function, after the QString
    // has taken its copy.
    secret_password_free(secret);
    return value;
  }

  void Store(const QString& service, const QString& account, const QString& secret, const QString& label) override {
    if (!SessionBusReachable()) throw TSecretStoreError("no session bus for the keyring");
    const QByteArray s = service.toUtf8(), a = account.toUtf8(), l = label.toUtf8();
    QByteArray value = secret.toUtf8();
    GError* error = nullptr;
    // An item with the same service and account is replaced, so storing twice leaves one password.
    // The label is only what keyring programs display. The final null ends the attribute list.
    secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, l.constData(), value.constData(), nullptr, &error,
                               "service", s.constData(), "account", a.constData(), nullptr);
    // Overwrites the UTF-8 copy before the error check, so this also happens when storing failed.
    // The caller's QString is not touched.
    value.fill('\0');
    ThrowOnError(error, "the keyring could not keep the password");
  }

  void Clear(const QString& service, const QString& account) override {
    if (!SessionBusReachable()) throw TSecretStoreError("no session bus for the keyring");
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    GError* error = nullptr;
    // The returned flag is ignored on purpose: clearing an account that has no item sets no error
    // and counts as done.
    secret_password_clear_sync(Schema(), nullptr, &error, "service", s.constData(), "account", a.constData(),
                               nullptr);
    ThrowOnError(error, "the keyring could not forget the password");
  }
};

}  // namespace

// Each call makes a new store owned by the caller; several can exist side by side, as they share
// only the constant schema.
std::unique_ptr<TSecretStore> DesktopSecretStore() { return std::make_unique<TLibsecretStore>(); }

}  // namespace quintaro
