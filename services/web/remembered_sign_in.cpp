/*
 * Reads and writes the remembered address in the settings and its password in the secret store,
 * where the address is the account name. Reading also takes a clear-text password out of the
 * settings and moves it to the store when one is available. Settings and store fail independently:
 * in most steps an exception is logged and the rest goes on.
 */
#include "services/web/remembered_sign_in.h"

#include <exception>
#include <string>

#include "platform/log.h"
#include "services/settings/qv_settings.h"

namespace quintaro {

namespace {

const QString kService = QString::fromLatin1(kSharingSecretService);

void LogFailure(const char* step, const std::exception& error) {
  LogLine(std::string("Remembered sign-in, ") + step + ": " + error.what());
}

// The clear-text password an older version left in the settings file, blanked there now.
QString TakeClearPassword(TQVSettings& settings) {
  QString found;
  try {
    // Finding and blanking happen in one Update. `found` lives outside it, so a password already
    // read is still returned when the update fails.
    settings.Key().Update([&](RegistryValues& values) {
      const RegistryValue* value = values.Find(kClearPasswordSetting);
      if (!value || value->type != RegistryValueType::String || value->text.empty()) return;
      found = QString::fromStdString(value->text);
      values.Set(kClearPasswordSetting, RegistryValue::String({}));
    });
  } catch (const std::exception& error) {
    LogFailure("the password in the settings file could not be removed", error);
  }
  return found;
}

}  // namespace

TRememberedSignIn ReadRememberedSignIn(TQVSettings& settings, TSecretStore& secrets) {
  TRememberedSignIn signIn;
  signIn.email = settings.GetSetting(QString::fromLatin1(kRememberedEmailSetting));
  const QString clear = TakeClearPassword(settings);
  bool available = false;
  try {
    available = secrets.Available();
    // Stored before the lookup, so the lookup finds the password just moved.
    if (available && !clear.isEmpty())
      secrets.Store(kService, signIn.email, clear, kService + QStringLiteral(": ") + signIn.email);
    if (available) signIn.password = secrets.Lookup(kService, signIn.email).value_or(QString());
  } catch (const std::exception& error) {
    LogFailure("reading", error);
  }
  // With no store, or after a failure in it, the password taken from the settings still serves
  // this one time.
  if (signIn.password.isEmpty()) signIn.password = clear;
  if (!clear.isEmpty() && !available)
    LogLine("Remembered sign-in: the password kept in the settings file was removed; no keyring keeps it");
  return signIn;
}

void WriteRememberedSignIn(TQVSettings& settings, TSecretStore& secrets, bool remember, const QString& email,
                           const QString& password) {
  const QString emailName = QString::fromLatin1(kRememberedEmailSetting);
  // The old address must be read before it is overwritten, for it is the account under which the
  // old secret lies.
  const QString before = settings.GetSetting(emailName);
  try {
    settings.SetSetting(emailName, remember ? email : QString());
  } catch (const std::exception& error) {
    LogFailure("writing the address", error);
  }
  try {
    if (!secrets.Available()) return;
    // When the address changes from "a" to "b", the secret of "a" is cleared before that of "b" is
    // written. With an unchanged address nothing is cleared here.
    if (!remember || before != email) secrets.Clear(kService, before);
    if (!remember) return;
    if (password.isEmpty()) secrets.Clear(kService, email);
    else secrets.Store(kService, email, password, kService + QStringLiteral(": ") + email);
  } catch (const std::exception& error) {
    LogFailure("writing the password", error);
  }
}

}  // namespace quintaro
