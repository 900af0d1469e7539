#pragma once
// Where the maker's template service is: two settings, its XML namespace and its web
// address. The service's endpoint is that address + "Register.asmx"; the host of the
// address also names the template site in messages. Either setting empty: the service is
// not configured, and the commands that need it say so.

#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <string_view>

#include "services/web/web_service.h"

namespace quintaro {

class TQVSettings;

inline constexpr std::string_view kWebServiceNamespaceSetting = "WebServiceNamespace";
inline constexpr std::string_view kWebServiceAddressSetting = "WebServiceAddress";
inline constexpr std::string_view kWebServiceEndpointPath = "Register.asmx";

// Shown by the share and discover commands when the settings above are empty or wrong.
inline constexpr std::string_view kWebServiceNotConfiguredMessage = "The template service is not configured.";

struct TWebServiceSetup {
  QString serviceNamespace;  // empty: not configured
  QUrl endpoint;             // invalid: not configured
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  TWebLimits limits;

  bool Configured() const { return !serviceNamespace.isEmpty() && endpoint.isValid(); }
  // The host named in "That template has already been uploaded to ...".
  QString SiteHost() const { return endpoint.host(); }
};

// The endpoint for a base address: http or https with a host, "Register.asmx" appended (a
// missing "/" at the end of the base supplied); an invalid URL for anything else.
QUrl WebServiceEndpoint(const QString& baseAddress);

// The setup the settings describe (the system's certificates, the standard limits).
TWebServiceSetup WebServiceSetupFromSettings(const TQVSettings& settings);

}  // namespace quintaro
