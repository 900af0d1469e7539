#pragma once
// The sign-in the template-sharing dialog remembers: the e-mail address in the setting
// "Email1", the password in the desktop's secret service under the account of that
// address. The settings file never holds the password: an "Email2" left there in clear
// text (by an older version) is moved into the secret service when it reads, and blanked
// either way.

#include <QString>

#include "services/settings/secret_store.h"

namespace quintaro {

class TQVSettings;

inline constexpr const char* kRememberedEmailSetting = "Email1";
inline constexpr const char* kClearPasswordSetting = "Email2";
// The service name of the password in the secret service.
inline constexpr const char* kSharingSecretService = "Quintaro template sharing";

struct TRememberedSignIn {
  QString email;
  QString password;
};

// The remembered address and password; what cannot be read stays empty (and is logged,
// never with the password).
TRememberedSignIn ReadRememberedSignIn(TQVSettings& settings, TSecretStore& secrets);

// `remember`: keeps the address and, when the secret service is available, the password
// (an empty password forgets it); the secret of an address kept before is forgotten.
// Otherwise both are forgotten. Failures of the secret service are logged.
void WriteRememberedSignIn(TQVSettings& settings, TSecretStore& secrets, bool remember, const QString& email,
                           const QString& password);

}  // namespace quintaro
